// BoxCollider: a box of `size` around `center`, in the object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace ovalune {

class BoxCollider final : public Collider {
    OVALUNE_COMPONENT(BoxCollider)

public:
    Watched<glm::vec3, edits_> center{glm::vec3(0)};
    Watched<glm::vec3, edits_> size{glm::vec3(1)};  // a zero side makes a flat box; a negative one counts as its size

    void fields(Fields& f) override;
    Bounds bounds() const override;

protected:
    ShapeKey shapeKey(glm::vec3 scale) const override;
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) override;
    glm::vec3 shapeCenter() const override { return center; }
};

}  // namespace ovalune
