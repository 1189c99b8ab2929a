// SphereCollider: a sphere of `radius` around `center`; the largest axis of the scale sizes it.
#pragma once

#include "engine/physics/Collider.h"

namespace ovalune {

class SphereCollider final : public Collider {
    OVALUNE_COMPONENT(SphereCollider)

public:
    Watched<glm::vec3, edits_> center{glm::vec3(0)};
    Watched<float, edits_> radius = 0.5f;  // 0 or less is degenerate

    void fields(Fields& f) override;
    Bounds bounds() const override;

protected:
    ShapeKey shapeKey(glm::vec3 scale) const override;
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) override;
    glm::vec3 shapeCenter() const override { return center; }
};

}  // namespace ovalune
