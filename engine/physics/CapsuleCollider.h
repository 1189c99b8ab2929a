// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along a local axis.
#pragma once

#include "engine/physics/Collider.h"

namespace ovalune {

class CapsuleCollider final : public Collider {
    OVALUNE_COMPONENT(CapsuleCollider)

public:
    Watched<glm::vec3, edits_> center{glm::vec3(0)};
    Watched<float, edits_> radius = 0.5f;  // 0 or less is degenerate
    Watched<float, edits_> height = 2;     // end to end; below 2 * radius the capsule is a sphere
    Watched<int, edits_> direction = 1;    // axis: 0 x, 1 y, 2 z

    void fields(Fields& f) override;
    Bounds bounds() const override;

protected:
    ShapeKey shapeKey(glm::vec3 scale) const override;
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) override;
    glm::vec3 shapeCenter() const override { return center; }
};

}  // namespace ovalune
