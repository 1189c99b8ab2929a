// Collider: registration with the 3D world, the attached body, pose and bounds helpers.
#include "engine/physics/Collider.h"

#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics3DSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace ovalune {

namespace {
// Ties a collider's life to the 3D world: enabling adds it to the current system, and disabling or
// destroying it takes it out again. While it is registered, system_ points to that system, and
// raycast() finds nothing without it. The cached Rigidbody and the bounds helper work without
// registration.
std::uint64_t nextSerial = 1;
}

Collider::Collider() : serial_(nextSerial++) {}

Collider::~Collider() {
    if (system_) system_->remove(*this);
}

void Collider::fields(Fields& f) {
    // The visitor gets raw values, which bypass the Watched counting, so the visit itself counts
    // as an edit, even if it changes nothing.
    ++edits_;
    f("isTrigger", isTrigger.raw());
}

void Collider::OnEnable() {
    if (Physics3DSystem* s = Physics3DSystem::current()) s->add(*this);
}

void Collider::OnDisable() {
    if (system_) system_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Looked up again when a Rigidbody came or went, or the collider changed parents.
    const Transform* parent = transform().parent();
    if (attachedStamp_ != Rigidbody::changes() || attachedParent_ != parent) {
        // A null result is cached too, so a static collider doesn't search its parents on each
        // call.
        attached_ = getComponentInParent<Rigidbody>();
        attachedStamp_ = Rigidbody::changes();
        attachedParent_ = parent;
    }
    return attached_;
}

bool Collider::simulated() const { return body_ && body_->inWorld; }

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float maxDistance) {
    Physics3DSystem* s = system_;
    if (!s) return std::nullopt;
    // Brings the world up to date before the ray is tested.
    s->sync();
    Physics3DSystem::Filter filter;
    filter.only = this;
    auto hits = s->raycast(ray, maxDistance, filter, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::string Collider::number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

Bounds Collider::boxBounds(glm::vec3 center, glm::vec3 halfSize) const {
    Pose p = worldPose();
    glm::mat3 r = glm::mat3_cast(p.rotation);
    glm::vec3 half = glm::abs(halfSize * p.scale);
    glm::vec3 extent(0);
    // Each rotated box axis adds its absolute reach along x, y and z. Half sizes (2, 1, 1) turned
    // 45 degrees about z reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
    for (int col = 0; col < 3; ++col) extent += glm::abs(r[col]) * half[col];
    Bounds b;
    b.center = p.position + p.rotation * (center * p.scale);
    b.extents = extent;
    return b;
}

}  // namespace ovalune
