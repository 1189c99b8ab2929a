// CharacterController: an upright capsule moved by code that slides along solid colliders,
// climbs steps and walkable slopes, and knows when it stands on the ground.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace ovalune {

/// Which sides of the capsule touched something during the last Move (bits).
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

/// The capsule stays upright whatever the object's rotation; `center` is in the object's local
/// space. It keeps `skinWidth` between itself and what it touches, so it stands that far above
/// the ground. Solid colliders of every kind block it (its own object's are ignored); it passes
/// through triggers, which hear it (and it hears them) as a body. Rays and overlap tests see it.
class CharacterController final : public Collider {
    OVALUNE_COMPONENT(CharacterController)

public:
    glm::vec3 center{0};
    float radius = 0.5f;        // 0 or less is degenerate: Move then moves without collision
    float height = 2;           // end to end, caps included
    float slopeLimit = 45;      // degrees; steeper surfaces are walls
    float stepOffset = 0.3f;    // highest ledge it walks onto
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;  // shorter moves do nothing

    void fields(Fields& f) override;
    Bounds bounds() const override;

    /// Moves by `motion` (world units), stopping at and sliding along solid colliders, and
    /// sends OnControllerColliderHit to its object for each one touched. Returns the sides hit.
    CollisionFlags Move(glm::vec3 motion);
    /// Moves at `speed` (units/s, y ignored) for this frame's deltaTime with gravity added;
    /// true when grounded afterwards.
    bool SimpleMove(glm::vec3 speed);
    /// Touched the ground during the last Move.
    bool isGrounded() const { return any(collisionFlags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    /// The last Move's actual movement per second.
    glm::vec3 velocity() const { return velocity_; }

protected:
    ShapeKey shapeKey(glm::vec3 scale) const override;
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) override;
    glm::vec3 shapeCenter() const override { return center; }
    bool followsRotation() const override { return false; }
    bool isCharacter() const override { return true; }

private:
    // Capsule dimensions in world units after the scale (without the skin).
    float worldRadius(glm::vec3 scale) const;
    float worldHalfHeight(glm::vec3 scale) const;  // centre to the tip of a cap

    CollisionFlags collisionFlags_ = CollisionFlags::None;
    glm::vec3 velocity_{0};
    float fallSpeed_ = 0;  // SimpleMove's gravity so far
};

}  // namespace ovalune
