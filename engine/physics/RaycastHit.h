// RaycastHit: where a ray met a 3D collider.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ovalune {

struct RaycastHit {
    glm::vec3 point{0};   // world
    glm::vec3 normal{0};  // of the surface hit, world, unit
    float distance = 0;   // from the ray's origin
    Ref<Collider> collider;
    /// Mesh colliders (not convex): the triangle hit (into the mesh's triangles(), in triples),
    /// the point's barycentric weights on it and the mesh's uv and uv2 there. Otherwise -1 and 0.
    int triangleIndex = -1;
    glm::vec3 barycentricCoordinate{0};
    glm::vec2 textureCoord{0};
    glm::vec2 textureCoord2{0};

    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    /// The rigidbody's transform when the collider has one, else the collider's.
    Transform* transform() const {
        if (Rigidbody* r = rigidbody()) return &r->transform();
        return collider ? &collider->transform() : nullptr;
    }
};

}  // namespace ovalune
