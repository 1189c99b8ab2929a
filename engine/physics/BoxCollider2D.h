// BoxCollider2D: a rectangle collider, sized to its object's sprite unless given a size.
#pragma once

#include "engine/physics/Collider2D.h"

namespace ovalune {

/// A box of `size` around `offset`. Added or loaded without a size (0 x 0), it takes the size
/// and centre of the SpriteRenderer's sprite on its object (when there is one, or once there is).
class BoxCollider2D final : public Collider2D {
    OVALUNE_COMPONENT(BoxCollider2D)

public:
    Watched<glm::vec2, edits_> size{glm::vec2(0)};  // units, in the object's local space

    void fields(Fields& f) override;
    void Awake() override;

protected:
    void outline(Outline& out) const override;
    void appendShapeKey(std::vector<float>& key) override;
    std::string describeShape() const override;

private:
    /// Takes the sprite's size and centre; false when the object has no sprite.
    bool fitToSprite();
};

}  // namespace ovalune
