// CircleCollider2D: a circle collider.
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

// Describes a circle to Collider2D as an outline, a shape key and a log text, all taken from the
// same local radius.
OVALUNE_REGISTER_COMPONENT(CircleCollider2D)

void CircleCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("radius", radius.raw());
}

void CircleCollider2D::outline(Outline& out) const {
    out.circle = true;
    out.center = offset;
    out.radius = radius;
}

// Unscaled, as is the radius given to outline().
void CircleCollider2D::appendShapeKey(std::vector<float>& key) { key.push_back(radius); }

std::string CircleCollider2D::describeShape() const { return "radius " + num(radius); }

}  // namespace ovalune
