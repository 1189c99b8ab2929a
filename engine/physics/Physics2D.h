// Physics2D: queries of the 2D world (points, circles, rays) and its gravity.
#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace ovalune {

class Fields;

/// What a 2D ray met; reads false when it met nothing.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    glm::vec2 point{0};
    glm::vec2 normal{0};  // of the surface hit, unit
    float distance = 0;   // from the ray's origin, units
    float fraction = 0;   // of the distance asked for (0 when the origin is inside)

    explicit operator bool() const { return collider.get() != nullptr; }
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

/// Queries see the colliders as they are now (moved by code this frame too). They hit triggers
/// while queriesHitTriggers is set (the default). Layer masks hold one bit per object layer.
class Physics2D {
public:
    static constexpr int kAllLayers = ~0;
    static constexpr int kIgnoreRaycastLayer = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers;  // back to true when an engine starts
    static void statics(Fields& f);

    /// Units/s², (0, -9.81) unless set.
    static glm::vec2 gravity();
    static void setGravity(glm::vec2 g);

    /// The collider containing the point (the lowest z of several), or nullptr.
    static Collider2D* overlapPoint(glm::vec2 point, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> overlapPointAll(glm::vec2 point, int layerMask = kDefaultRaycastLayers);
    /// The collider overlapping the circle (the lowest z of several), or nullptr.
    static Collider2D* overlapCircle(glm::vec2 center, float radius, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> overlapCircleAll(glm::vec2 center, float radius, int layerMask = kDefaultRaycastLayers);
    /// The first collider along the ray within `distance`; one that contains the origin is met
    /// at distance 0.
    static RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                                int layerMask = kDefaultRaycastLayers);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit2D> raycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                                                int layerMask = kDefaultRaycastLayers);
    /// Every collider a 3D ray passes through where it crosses the collider's plane (its
    /// object's z), nearest first; `distance` is along the 3D ray.
    static std::vector<RaycastHit2D> getRayIntersectionAll(const Ray& ray, float distance = kInfinity,
                                                           int layerMask = kDefaultRaycastLayers);
};

}  // namespace ovalune
