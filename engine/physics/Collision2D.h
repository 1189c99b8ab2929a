// Collision2D: what a 2D contact callback is told about the contact, seen from the receiving side.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace ovalune {

class Collider2D;
class Rigidbody2D;

/// One point of a solid contact, in world units.
struct ContactPoint2D {
    glm::vec2 point{0};
    glm::vec2 normal{0};   // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

/// Read in OnCollisionEnter2D/Stay2D/Exit2D. The "incoming" side is the other object: `collider`,
/// `rigidbody` and gameObject() belong to it; `otherCollider` and `otherRigidbody` are the
/// receiver's own. Any of them may read null in an exit when that side has been destroyed.
struct Collision2D {
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;       // null when the other collider is static
    Ref<Rigidbody2D> otherRigidbody;
    Ref<GameObject> object;           // the other collider's object
    std::vector<ContactPoint2D> contacts;  // empty in an exit
    glm::vec2 relativeVelocity{0};    // the other body's velocity minus the receiver's, units/s

    GameObject* gameObject() const { return object.get(); }
    Transform* transform() const { return object ? &object->transform() : nullptr; }
};

}  // namespace ovalune
