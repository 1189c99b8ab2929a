// SpriteRenderer: a sprite at its object's transform.
#include "engine/render/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Lists the sprite renderer's content fields and computes a world box around the transformed
// sprite.
OVALUNE_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::fields(Fields& f) {
    f("sprite", sprite);
    f("color", color);
    f("sortingOrder", sortingOrder);
    f("sortingLayer", sortingLayer);
    f("flipX", flipX);
    f("flipY", flipY);
}

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    Bounds out(t.position(), glm::vec3(0));
    if (!sprite) return out;
    Bounds local = sprite->bounds();
    glm::vec3 lo = local.min(), hi = local.max();
    bool first = true;
    // Bit 0 of `i` picks x and bit 1 picks y, so 2 is (lo.x, hi.y). All four corners are needed
    // because rotation can make any of them the extreme.
    for (int i = 0; i < 4; ++i) {
        glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, 0);
        glm::vec3 w = t.transformPoint(corner);
        // Restarting the box at the first corner keeps the object's position out when the pivot
        // lies outside the sprite.
        if (first) {
            out = Bounds(w, glm::vec3(0));
            first = false;
        } else {
            out.encapsulate(w);
        }
    }
    return out;
}

}  // namespace ovalune
