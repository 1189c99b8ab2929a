// Collision, ControllerColliderHit: what contact callbacks are told, seen from the receiving side.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ovalune {

class CharacterController;

/// One point of a solid contact, in world units.
struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};   // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// Read in OnCollisionEnter/Stay/Exit. `collider`, `rigidbody` and gameObject() belong to the
/// other side; any of them reads null in an exit when that side has been destroyed.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;        // null when the other collider is static
    Ref<GameObject> object;          // the other collider's object
    std::vector<ContactPoint> contacts;  // empty in an exit
    glm::vec3 relativeVelocity{0};   // the other body's velocity minus the receiver's, units/s

    GameObject* gameObject() const { return object.get(); }
    Transform* transform() const { return object ? &object->transform() : nullptr; }
};

/// Sent to the character's object for every collider its Move ran into, during that Move.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    glm::vec3 point{0};          // on the surface hit, world
    glm::vec3 normal{0};         // of the surface hit, world, unit
    glm::vec3 moveDirection{0};  // of the whole Move, unit
    float moveLength = 0;        // of the whole Move

    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

}  // namespace ovalune
