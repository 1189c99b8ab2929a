// AnimationClip: a named asset of curves over time on an object and its descendants, with events.
//
// Manifest entry (content/assets/*.json, section "clips"):
//   "DoorOpen": {
//     "length": 1.0,                       // seconds; default: the last key or event
//     "wrapMode": "Once",                  // Once, Loop, PingPong, ClampForever ("loop": true = Loop)
//     "curves": [
//       {"path": "Hinge", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
//       {"path": "", "property": "active", "keys": [[0, true], [0.9, false]]},
//       {"property": "SpriteRenderer.sprite", "keys": [[0, "door_a"], [0.5, "door_b"]]},
//       {"property": "SpriteRenderer.color", "keys": [[0, "#FFFFFF"], [1, [1, 1, 1, 0]]]}
//     ],
//     "events": [{"time": 0.5, "function": "Shoot", "arg": 2}]
//   }
// "path" is relative to the animated object ("" or absent: the object itself). Properties are
// "localPosition", "localRotation" (Euler degrees), "localScale", "active", or "Class.field" for
// any listed field of a component (and "Class.enabled" for a behaviour). Numbers, vectors and
// colours interpolate linearly between keys; everything else (and a curve with
// "interpolation": "step") holds each key until the next one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Messages.h"
#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_ENUM(WrapMode, Default, Once, Loop, PingPong, ClampForever)

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetKind = "clips";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);
    /// Builds a clip from its manifest entry; throws ContentError saying what is wrong.
    static std::shared_ptr<AnimationClip> fromJson(const std::string& name, const Json& def);

    enum class Target { LocalPosition, LocalRotation, LocalScale, Active, Field };

    struct Curve {
        std::string path;      // relative to the animated object
        std::string property;  // as written, for messages
        Target target = Target::LocalPosition;
        std::string component, field;  // Target::Field
        bool step = false;
        std::vector<float> times;   // ascending
        std::vector<Json> values;   // one per time, as written
    };

    struct Event {
        float time = 0;
        std::string function;
        MessageId message = 0;
        Json arg;  // null: no argument
    };

    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<Curve> curves;
    std::vector<Event> events;  // by time

    WrapMode resolve(WrapMode mode) const { return mode == WrapMode::Default ? wrapMode : mode; }
    bool looping(WrapMode mode = WrapMode::Default) const {
        WrapMode m = resolve(mode);
        return m == WrapMode::Loop || m == WrapMode::PingPong;
    }
    /// The time within the clip `t` seconds after it started, under `mode`.
    float localTime(double t, WrapMode mode = WrapMode::Default) const;
    /// The events passed over while play time (seconds since the start) moved from `from` to `to`,
    /// in the order they are passed; `includeFrom` on the first evaluation, so an event at the
    /// start fires too.
    std::vector<const Event*> eventsBetween(double from, double to, bool includeFrom, WrapMode mode = WrapMode::Default) const;
};

}  // namespace ovalune
