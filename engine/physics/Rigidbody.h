// Rigidbody: puts its object (and the 3D colliders on it and below it) under the physics step.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Component.h"

namespace ovalune {

/// Kinematic bodies move only by code (the transform, or movePosition/moveRotation, applied in
/// the next fixed step) and report triggers. Dynamic bodies are kept simple: they fall under
/// gravity, move by their velocity, are pushed out of whatever solid collider they overlap and
/// lose the velocity into it; they do not turn.
class Rigidbody final : public Component {
    OVALUNE_COMPONENT(Rigidbody)

public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;  // kg
    float drag = 0;  // linear damping, 1/s
    glm::vec3 velocity{0};  // units/s (dynamic bodies)

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Moves the body there in the next fixed step (triggers on the way are seen then).
    void movePosition(glm::vec3 position);
    void moveRotation(glm::quat rotation);
    /// Adds a force (newtons) for the next step, or an impulse (N*s) when `impulse`.
    void addForce(glm::vec3 force, bool impulse = false);
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// Counts up whenever a Rigidbody appears or goes (colliders look theirs up again then).
    static std::uint64_t changes() { return changeCount_; }

private:
    friend class Physics3DSystem;
    static inline std::uint64_t changeCount_ = 1;
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
    glm::vec3 force_{0};
};

}  // namespace ovalune
