// PolygonCollider2D: a collider outlined by a list of points, convex or not.
#pragma once

#include "engine/physics/Collider2D.h"

namespace ovalune {

/// One closed outline of `points` (object space, offset added; either winding). Concave
/// outlines are split into convex pieces; one that crosses itself is replaced by its convex
/// hull, with a log line.
class PolygonCollider2D final : public Collider2D {
    OVALUNE_COMPONENT(PolygonCollider2D)

public:
    std::vector<glm::vec2> points;  // units

    void fields(Fields& f) override;
    void Awake() override;

protected:
    void outline(Outline& out) const override;
    void appendShapeKey(std::vector<float>& key) override;
    std::string describeShape() const override;
};

}  // namespace ovalune
