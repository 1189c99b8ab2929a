// CircleCollider2D: a circle collider.
#pragma once

#include "engine/physics/Collider2D.h"

namespace ovalune {

/// A circle of `radius` around `offset`; the larger of the object's x and y scales applies.
class CircleCollider2D final : public Collider2D {
    OVALUNE_COMPONENT(CircleCollider2D)

public:
    Watched<float, edits_> radius = 0.5f;  // units, in the object's local space

    void fields(Fields& f) override;

protected:
    void outline(Outline& out) const override;
    void appendShapeKey(std::vector<float>& key) override;
    std::string describeShape() const override;
};

}  // namespace ovalune
