// PolygonCollider2D: a collider outlined by a list of points, convex or not.
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Gives the base collider a polygon built from points. Awake() fills an empty list from the
// sprite's bounds, and outline() passes the points on with offset added, leaving the stored list
// unshifted.
OVALUNE_REGISTER_COMPONENT(PolygonCollider2D)

void PolygonCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("points", points);
}

void PolygonCollider2D::Awake() {
    // Added without an outline: the sprite's rectangle.
    if (!points.empty()) return;
    const SpriteRenderer* r = getComponent<SpriteRenderer>();
    if (!r || !r->sprite) return;
    Bounds b = r->sprite->bounds();
    glm::vec2 lo(b.min()), hi(b.max());
    // Counter-clockwise from the lower left: lo (-1, -2) and hi (1, 2) give (-1, -2), (1, -2), (1,
    // 2), (-1, 2).
    points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
}

void PolygonCollider2D::outline(Outline& out) const {
    out.points.reserve(points.size());
    for (glm::vec2 p : points) out.points.push_back(p + offset.get());
}

void PolygonCollider2D::appendShapeKey(std::vector<float>& key) {
    // The leading count marks where the points end among the key's other values.
    key.push_back(static_cast<float>(points.size()));
    for (glm::vec2 p : points) {
        key.push_back(p.x);
        key.push_back(p.y);
    }
}

std::string PolygonCollider2D::describeShape() const {
    if (points.size() < 3) return std::to_string(points.size()) + (points.size() == 1 ? " point" : " points") + "; it needs at least 3";
    // No area is computed here; the text relies on being asked for only after the outline proved
    // unusable.
    return std::to_string(points.size()) + " points that enclose no area (on one line or all but the same point)";
}

}  // namespace ovalune
