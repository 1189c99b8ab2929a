// BoxCollider2D: a rectangle collider, sized to its object's sprite unless given a size.
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(BoxCollider2D)

void BoxCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("size", size.raw());
}

void BoxCollider2D::Awake() {
    if (size == glm::vec2(0)) fitToSprite();
}

bool BoxCollider2D::fitToSprite() {
    const SpriteRenderer* r = getComponent<SpriteRenderer>();
    if (!r || !r->sprite) return false;
    // Unwatched writes: this runs before the collider is registered or while its shape is
    // being rebuilt, so there is nothing to tell the world.
    size.raw() = r->sprite->size();
    offset.raw() = glm::vec2(r->sprite->bounds().center);
    return true;
}

void BoxCollider2D::outline(Outline& out) const {
    glm::vec2 h = size.get() * 0.5f, o = offset;
    out.points = {o + glm::vec2(-h.x, -h.y), o + glm::vec2(h.x, -h.y), o + glm::vec2(h.x, h.y), o + glm::vec2(-h.x, h.y)};
}

void BoxCollider2D::appendShapeKey(std::vector<float>& key) {
    if (size == glm::vec2(0)) fitToSprite();  // the sprite may have arrived after the collider
    key.push_back(size->x);
    key.push_back(size->y);
}

std::string BoxCollider2D::describeShape() const {
    std::string s = "size " + num(size->x) + " x " + num(size->y);
    const SpriteRenderer* r = getComponent<SpriteRenderer>();
    if (size == glm::vec2(0) && (!r || !r->sprite)) s += " and no sprite to take a size from";
    return s;
}

}  // namespace ovalune
