// Physics: the 3D queries, forwarded to the running engine's Physics3DSystem.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/Physics3DSystem.h"
#include "engine/physics/PointerSystem.h"

namespace ovalune {

namespace {

// Answers 3D rays and overlap tests by handing them to the current Physics3DSystem. The queries
// get the system through this helper, which syncs it first, and pass their layer mask and trigger
// choice on as a Filter; without a system they return empty results. Reading or setting gravity
// skips the sync. Loading the program also hooks the pointer's 3D picking to the same raycast.
Physics3DSystem* synced() {
    Physics3DSystem* s = Physics3DSystem::current();
    if (s) s->sync();
    return s;
}

Physics3DSystem::Filter filterOf(int layerMask, bool hitTriggers) {
    Physics3DSystem::Filter f;
    f.layerMask = layerMask;
    f.hitTriggers = hitTriggers;
    return f;
}

// The pointer's 3D hits: the nearest collider on any layer but "Ignore Raycast".
const bool pointerHooked = [] {
    // Registered while the program's globals are initialised, without an explicit call. Triggers
    // count as pointer hits, because hitTriggers keeps its default of true.
    PointerSystem::setRaycaster3D([](const Ray& ray, float* distance) -> GameObject* {
        auto hit = Physics::raycast(ray, Physics::kInfinity, Physics::DefaultRaycastLayers);
        if (!hit || !hit->collider) return nullptr;
        // The caller may pass null for distance; on a miss it is left as it was.
        if (distance) *distance = hit->distance;
        return &hit->collider->gameObject();
    });
    return true;
}();

}  // namespace

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
    Physics3DSystem* s = synced();
    if (!s) return std::nullopt;
    // Differs from raycastAll only in the last argument, and relies on the system putting the
    // nearest hit first.
    auto hits = s->raycast(ray, maxDistance, filterOf(layerMask, hitTriggers), false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::optional<RaycastHit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                           bool hitTriggers) {
    // A zero vector has no heading, so it finds nothing.
    if (glm::length(direction) <= 0) return std::nullopt;
    return raycast(Ray(origin, direction), maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
    Physics3DSystem* s = synced();
    if (!s) return {};
    return s->raycast(ray, maxDistance, filterOf(layerMask, hitTriggers), true);
}

std::vector<Collider*> Physics::overlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                                           int layerMask, bool hitTriggers) {
    Physics3DSystem* s = synced();
    if (!s) return {};
    // Negative extents are mirrored and flat ones get a little thickness: (2, 0, -1) becomes (2,
    // 0.0001, 1).
    glm::vec3 half = glm::max(glm::abs(halfExtents), glm::vec3(1e-4f));
    btBoxShape box(btVector3(half.x, half.y, half.z));
    box.setMargin(0);
    return s->overlap(box, center, orientation, filterOf(layerMask, hitTriggers));
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius, int layerMask, bool hitTriggers) {
    // Refuses NaN as well as negative radii. Zero is allowed and widened to 0.0001 below, so it
    // acts as a point test.
    if (!(radius >= 0)) return {};
    Physics3DSystem* s = synced();
    if (!s) return {};
    btSphereShape sphere(std::max(radius, 1e-4f));
    return s->overlap(sphere, center, glm::quat(1, 0, 0, 0), filterOf(layerMask, hitTriggers));
}

glm::vec3 Physics::gravity() {
    Physics3DSystem* s = Physics3DSystem::current();
    return s ? s->gravity : glm::vec3(0, -9.81f, 0);
}

// Without a running system the value is dropped, and gravity() goes on returning its default.
void Physics::setGravity(glm::vec3 g) {
    if (Physics3DSystem* s = Physics3DSystem::current()) s->gravity = g;
}

void Physics::syncTransforms() { synced(); }

}  // namespace ovalune
