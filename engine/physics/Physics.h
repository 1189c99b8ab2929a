// Physics: the queries game code asks of the 3D world (rays, overlap tests) and its gravity.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/physics/RaycastHit.h"

namespace ovalune {

class Collider;

/// Every query first brings the world up to date with the transforms, so objects moved by code
/// this frame are seen where they are now. `layerMask` has bit (1 << layer) set for each object
/// layer to test; `hitTriggers` false leaves trigger colliders out. With no engine running the
/// queries find nothing.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    /// Every layer but "Ignore Raycast" (what the pointer tests against).
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    /// The nearest collider along the ray. Rays starting inside a collider do not hit it.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = AllLayers,
                                             bool hitTriggers = true);
    static std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                             int layerMask = AllLayers, bool hitTriggers = true);
    /// One hit per collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = AllLayers,
                                              bool hitTriggers = true);
    /// Colliders touching or inside the box (centre, half extents, rotation), in creation order.
    static std::vector<Collider*> overlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                             glm::quat orientation = glm::quat(1, 0, 0, 0), int layerMask = AllLayers,
                                             bool hitTriggers = true);
    /// Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, int layerMask = AllLayers,
                                                bool hitTriggers = true);

    /// (0, -9.81, 0) in each new engine.
    static glm::vec3 gravity();
    static void setGravity(glm::vec3 g);
    /// Brings the world up to date with the transforms now (queries do this themselves).
    static void syncTransforms();
};

}  // namespace ovalune
