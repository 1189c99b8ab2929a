// Rigidbody2D: puts its object (and the 2D colliders on it and below it) under the 2D simulation.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class b2Body;

namespace ovalune {

/// Dynamic bodies fall and are pushed; kinematic ones move only by velocity, MovePosition or by
/// code (and still report contacts and triggers); static ones never move by themselves.
OVALUNE_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static)

/// The settings below may be changed at any time; they reach the simulation before its next
/// step (or query). Position and rotation come from the transform before every step, so moving
/// or dragging the object by code is seen; dynamic and kinematic bodies write their pose back
/// to the transform after the step.
class Rigidbody2D final : public Component {
    OVALUNE_COMPONENT(Rigidbody2D)

public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;     // times Physics2D::gravity()
    bool freezeRotation = false;
    float mass = 1;             // kg, spread over the colliders by area
    float drag = 0;             // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool k) { bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

    /// Linear velocity, units/s.
    glm::vec2 velocity() const;
    void setVelocity(glm::vec2 v);
    /// Angular velocity, degrees/s (counter-clockwise).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    /// World position in the plane, units.
    glm::vec2 position() const;
    /// Moves the object there at once (the transform keeps its z).
    void setPosition(glm::vec2 p);
    /// Rotation about z, degrees.
    float rotation() const;
    /// Moves the body to `p` over the next step with the velocity that takes it there, so that
    /// contacts and triggers on the way are seen (meant for kinematic bodies).
    void movePosition(glm::vec2 p);
    /// Adds a force (newtons) at the centre of mass, or an impulse (N*s) when `impulse`.
    void addForce(glm::vec2 force, bool impulse = false);

private:
    friend class Physics2DSystem;

    struct Applied {
        RigidbodyType2D bodyType;
        float gravityScale, mass, drag, angularDrag;
        bool freezeRotation;
        bool operator==(const Applied&) const = default;
    };
    Applied wanted() const { return {bodyType, gravityScale, mass, drag, angularDrag, freezeRotation}; }

    b2Body* body_ = nullptr;
    Applied applied_{};
    glm::vec2 pendingVelocity_{0};  // set before the body exists
    float pendingAngular_ = 0;
    std::optional<glm::vec2> moveTarget_;
    glm::vec2 savedVelocity_{0};    // restored after a movePosition step
    glm::vec2 stepVelocity_{0};     // velocity going into the last step (contacts report it)
    glm::vec3 pushedPos_{0};        // the transform pose last given to (or taken from) the body
    glm::quat pushedRot_{1, 0, 0, 0};
    glm::vec2 pushedBodyPos_{0};    // ...and the body pose that went with it
    float pushedBodyAngle_ = 0;     // radians
    bool massDirty_ = true;
    int index_ = -1;                // slot in the system's list; -1: not registered
};

}  // namespace ovalune
