// CapsuleCollider: a capsule along one of the object's local axes.
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics3DSystem.h"

namespace ovalune {

// Turns a radius, height and axis into a Bullet capsule and its world bounds. The shape key, the
// shape and the bounds all take their world sizes from dims(), so they agree on how scale applies.
OVALUNE_REGISTER_COMPONENT(CapsuleCollider)

namespace {
// World radius and half the distance between the caps' centres.
struct Dims {
    float radius = 0, halfSegment = 0;
};
// The larger scale across the axis sets the radius, and the scale along it affects only the
// height. Radius 0.5, height 2, axis 1 and scale (1, 3, 2) give radius 1 and halfSegment 6 / 2 - 1
// = 2. An axis outside 0..2 gives zeros.
Dims dims(float radius, float height, int axis, glm::vec3 scale) {
    glm::vec3 s = glm::abs(scale);
    Dims d;
    if (axis < 0 || axis > 2) return d;
    d.radius = radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    d.halfSegment = std::max(height * s[axis] * 0.5f - d.radius, 0.0f);
    return d;
}
}  // namespace

void CapsuleCollider::fields(Fields& f) {
    Collider::fields(f);
    f("center", center.raw());
    f("radius", radius.raw());
    f("height", height.raw());
    f("direction", direction.raw());
}

Bounds CapsuleCollider::bounds() const {
    Pose p = worldPose();
    Dims d = dims(std::max<float>(radius, 0.0f), height, direction, p.scale);
    glm::vec3 c = p.position + p.rotation * (center.get() * p.scale);
    glm::vec3 axis(0);
    if (direction >= 0 && direction <= 2) axis[direction] = 1;
    glm::vec3 tip = p.rotation * axis * d.halfSegment;
    Bounds b;
    // A box around both cap centres, grown by the radius on every side, encloses the capsule at
    // any rotation.
    b.setMinMax(glm::min(c - tip, c + tip) - glm::vec3(d.radius), glm::max(c - tip, c + tip) + glm::vec3(d.radius));
    return b;
}

Collider::ShapeKey CapsuleCollider::shapeKey(glm::vec3 scale) const {
    ShapeKey k;
    Dims d = dims(radius, height, direction, scale);
    k.values = {d.radius, d.halfSegment, static_cast<float>(direction)};
    return k;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(glm::vec3 scale, ColliderBody&, std::string& problem) {
    if (direction < 0 || direction > 2) {
        problem = "direction " + number(static_cast<float>(direction)) + " is not 0, 1 or 2";
        return nullptr;
    }
    Dims d = dims(radius, height, direction, scale);
    // Negating the comparison makes a NaN radius fail here too.
    if (!(d.radius > 0) || !std::isfinite(d.radius) || !std::isfinite(d.halfSegment)) {
        problem = radius > 0 ? "scale 0 leaves it no size" : "radius " + number(radius) + " is not positive";
        return nullptr;
    }
    // Bullet takes the distance between the cap centres, not the end-to-end height.
    float h = 2 * d.halfSegment;
    if (direction == 0) return std::make_unique<btCapsuleShapeX>(d.radius, h);
    if (direction == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, h);
    return std::make_unique<btCapsuleShape>(d.radius, h);
}

}  // namespace ovalune
