// SphereCollider: a sphere in the object's local space.
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics3DSystem.h"

namespace ovalune {

// Describes a sphere whose size is the radius times the largest absolute scale axis, so uneven
// scale never stretches it: radius 0.5 at scale (1, -4, 2) gives 2. bounds(), shapeKey() and
// makeShape() must agree on that product.
OVALUNE_REGISTER_COMPONENT(SphereCollider)

namespace {
float maxAbs(glm::vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }
}  // namespace

void SphereCollider::fields(Fields& f) {
    Collider::fields(f);
    f("center", center.raw());
    f("radius", radius.raw());
}

Bounds SphereCollider::bounds() const {
    Pose p = worldPose();
    float r = std::max<float>(radius, 0.0f) * maxAbs(p.scale);
    // The centre is scaled axis by axis before it is rotated, unlike the radius. Bounds takes a
    // full size, hence the diameter.
    return Bounds(p.position + p.rotation * (center.get() * p.scale), glm::vec3(2 * r));
}

Collider::ShapeKey SphereCollider::shapeKey(glm::vec3 scale) const {
    ShapeKey k;
    // The centre is left out, so moving it alone does not change the key.
    k.values[0] = radius * maxAbs(scale);
    return k;
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(glm::vec3 scale, ColliderBody&, std::string& problem) {
    float r = radius * maxAbs(scale);
    // Written as a negation so that NaN is refused too; r <= 0 would let it through.
    if (!(r > 0) || !std::isfinite(r)) {
        problem = radius > 0 ? "scale 0 leaves it no size" : "radius " + number(radius) + " is not positive";
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

}  // namespace ovalune
