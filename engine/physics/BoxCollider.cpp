// BoxCollider: a box in the object's local space.
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Physics3DSystem.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(BoxCollider)

namespace {
// Flat boxes (a side of 0) are kept a hair thick so the narrow phase has something to test.
constexpr float kMinHalf = 1e-4f;
}

void BoxCollider::fields(Fields& f) {
    Collider::fields(f);
    f("center", center.raw());
    f("size", size.raw());
}

Bounds BoxCollider::bounds() const { return boxBounds(center, glm::abs(size.get()) * 0.5f); }

Collider::ShapeKey BoxCollider::shapeKey(glm::vec3 scale) const {
    ShapeKey k;
    glm::vec3 half = glm::abs(size.get() * scale) * 0.5f;
    k.values = {half.x, half.y, half.z};
    return k;
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(glm::vec3 scale, ColliderBody&, std::string& problem) {
    glm::vec3 half = glm::abs(size.get() * scale) * 0.5f;
    if (!std::isfinite(half.x) || !std::isfinite(half.y) || !std::isfinite(half.z)) {
        problem = "size is not a finite number";
        return nullptr;
    }
    half = glm::max(half, glm::vec3(kMinHalf));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(0);  // exact corners: rays and overlaps see the box as sized
    return box;
}

}  // namespace ovalune
