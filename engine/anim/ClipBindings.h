// ClipBindings: what a clip drives on one animated object (resolved once per clip), sampling,
// blending and writing those values, and delivering a clip's events to the object's components.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"

namespace ovalune {

class ClipBindings {
public:
    /// Counts the component fields written by curves: caches that cannot see such a write (the
    /// UI layout) compare it.
    static std::uint64_t fieldWrites() { return fieldWrites_; }
    enum class Kind : std::uint8_t { Position, Rotation, Scale, Active, Number, Step, Enabled };

    struct Binding {
        Kind kind = Kind::Position;
        const AnimationClip::Curve* curve = nullptr;
        Ref<Transform> transform;  // the object the curve's path names
        Ref<Component> component;  // Number, Step, Enabled
        void* field = nullptr;
        const FieldType* type = nullptr;
        int width = 0;             // floats per key for interpolated kinds
        std::vector<float> keys;   // width floats per key (rotations as Euler degrees)
        /// Drives the same property of the same object as `o` (for blending two clips).
        bool sameProperty(const Binding& o) const;
    };

    struct Value {
        const Binding* binding = nullptr;
        float v[4] = {0, 0, 0, 0};   // Rotation: quaternion x, y, z, w; Active/Enabled: 0 or 1
        const Json* step = nullptr;  // Step: the key written; null writes nothing
    };

    /// The bindings of `clip` below `root`, resolved on first use; curves that name nothing are
    /// logged (once) and left out.
    const std::vector<Binding>& bind(const std::shared_ptr<AnimationClip>& clip, Transform& root);
    /// Forgets what was resolved (the object's hierarchy may have changed).
    void clear() { cache_.clear(); }

    /// The values of `bindings` at clip time `t`, appended to `out`.
    static void sample(const std::vector<Binding>& bindings, float t, std::vector<Value>& out);
    /// The value the property has now (where a fade towards a clip that drives it starts).
    static Value read(const Binding& b);
    /// `a` towards `b` by `w` in 0..1: rotations slerp, held values switch at one half.
    static Value blend(const Value& a, const Value& b, float w);
    /// Writes the value to its object (nothing once that object is gone).
    static void write(const Value& v);

    /// Calls the event's function on the components of `g`: those with a message handler of that
    /// name, else those whose class has an operation of that name (a routine one is started on
    /// that component). No receiver at all is logged once per clip and function.
    static void fireEvent(GameObject& g, const AnimationClip& clip, const AnimationClip::Event& e);

private:
    struct Entry {
        std::shared_ptr<AnimationClip> clip;  // keeps the curves the bindings point into
        std::vector<Binding> bindings;
    };
    std::map<const AnimationClip*, Entry> cache_;

private:
    static inline std::uint64_t fieldWrites_ = 0;
};

/// Logs `line` the first time `key` comes up in this run: problems that would repeat every
/// frame (or for every copy of an object) are written once.
void animationLogOnce(const std::string& key, const std::string& line);

}  // namespace ovalune
