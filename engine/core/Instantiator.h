// Instantiator: copies an object tree with its components and field values, references remapped.
#pragma once

#include "engine/core/Engine.h"

namespace ovalune {

/// Two passes: first every object and component of the copy, asleep; then the field values,
/// written out as ids and read back with every id inside the original mapped to its copy, so a
/// reference into the original's tree points into the copy's and one outside stays as it was.
class Engine::Instantiator {
public:
    explicit Instantiator(Engine& engine) : e_(engine) {}

    /// The copy lives in `parent`'s scene, else in the scene being built, else the active one.
    /// It keeps the original's world placement unless a parent, a position or a rotation is
    /// given, and wakes at once when it is active in the hierarchy.
    GameObject& copy(const GameObject& original, Transform* parent, const glm::vec3* position,
                     const glm::quat* rotation, bool worldPositionStays);

private:
    Engine& e_;
};

}  // namespace ovalune
