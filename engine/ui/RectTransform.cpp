// RectTransform: anchored layout of UI rectangles, kept in step with the object's Transform.
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace ovalune {

// Keeps two positions in step: the anchored position, which is stored, and the Transform's local x
// and y, which follow from it and the parent's rectangle. sync() works both ways, taking in an
// outside move and then writing the layout out, while writeLocal() only writes. Most setters
// therefore sync, change their value, write, and pass the change on to the children. Reads that go
// through world space update the chain of rectangle parents first.
OVALUNE_REGISTER_COMPONENT(RectTransform)

void RectTransform::fields(Fields& f) {
    Canvas::layoutChanged();  // a visit may write them
    f("anchorMin", anchorMin_);
    f("anchorMax", anchorMax_);
    f("anchoredPosition", anchoredPosition_);
    f("sizeDelta", sizeDelta_);
    f("pivot", pivot_);
}

void RectTransform::Awake() { sync(); }

void RectTransform::OnEnable() { Canvas::layoutChanged(); }

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>(); c && c->isEnabled()) return c;
    return nullptr;
}

// Not a plain query: driveRoot receives this rectangle to set it up, hence the const_cast. When it
// returns true, sync() and writeLocal() leave the Transform alone.
bool RectTransform::drivenByCanvas() const {
    Canvas* c = gameObject().getComponent<Canvas>();
    return c && c->isEnabled() && c->isRootCanvas() && c->driveRoot(const_cast<RectTransform&>(*this));
}

Rect RectTransform::parentRectOrEmpty() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

glm::vec2 RectTransform::anchorReference() const {
    Rect pr = parentRectOrEmpty();
    glm::vec2 size(pr.width, pr.height);
    // With a parent from x -200, 400 wide, anchors 0.25 and 0.75 and pivot 0, the reference is
    // -200 + 400 * 0.25 = -100.
    return glm::vec2(pr.x, pr.y) + size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Rect RectTransform::rect() const {
    bool driven = drivenByCanvas();  // a root canvas sets its size delta from the screen first
    glm::vec2 size = sizeDelta_;
    if (!driven) {
        // The parent's rectangle is worked out the same way, so this climbs to the top on each
        // call. A parent 400 wide, anchors 0 and 1 and a size delta of -20 give 380; with pivot
        // 0.5, x is -190.
        Rect pr = parentRectOrEmpty();
        size += glm::vec2(pr.width, pr.height) * (anchorMax_ - anchorMin_);
    }
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

void RectTransform::sync() const {
    if (drivenByCanvas()) return;
    Transform& t = transform();
    glm::vec3 local = t.localPosition();
    glm::vec2 ref = anchorReference();
    // Before the first sync there is no written value to compare with, so the stored anchored
    // position wins over the Transform's. Later, with reference 10 and 15 written, finding 40
    // makes the anchored position 30. If only the reference moved to 20, the Transform still holds
    // 15 and goes to 25.
    if (synced_ && glm::vec2(local) != written_) anchoredPosition_ = glm::vec2(local) - ref;  // moved from outside
    glm::vec2 want = ref + anchoredPosition_;
    if (glm::vec2(local) != want) t.setLocalPosition(glm::vec3(want, local.z));
    written_ = want;
    synced_ = true;
}

// Overwrites the local x and y without looking for an outside move, so a setter that keeps the
// anchored position must call sync() first or that move is lost.
void RectTransform::writeLocal() const {
    if (drivenByCanvas()) return;
    Transform& t = transform();
    glm::vec2 want = anchorReference() + anchoredPosition_;
    t.setLocalPosition(glm::vec3(want, t.localPosition().z));
    written_ = want;
    synced_ = true;
}

// Stops at a child without a rectangle, as parentRect() looks only at the direct parent.
void RectTransform::syncChildren() const {
    for (Transform* ch : transform().children())
        if (RectTransform* r = ch->gameObject().getComponent<RectTransform>()) {
            r->sync();
            r->syncChildren();
        }
}

void RectTransform::updateLayout() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->sync();
}

glm::vec2 RectTransform::anchoredPosition() const {
    sync();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    anchoredPosition_ = p;
    writeLocal();
}

// Size delta and anchored position stay as they are, so the element itself changes. Under a parent
// 400 wide, with pivot 0.5 and both anchors at 0.5, setting this one to 0 widens it by 200 and
// moves its pivot 100 left.
void RectTransform::setAnchorMin(glm::vec2 a) {
    sync();
    anchorMin_ = a;
    writeLocal();
    syncChildren();
}

void RectTransform::setAnchorMax(glm::vec2 a) {
    sync();
    anchorMax_ = a;
    writeLocal();
    syncChildren();
}

void RectTransform::setSizeDelta(glm::vec2 s) {
    sync();
    sizeDelta_ = s;
    writeLocal();
    syncChildren();
}

void RectTransform::setPivot(glm::vec2 p) {
    sync();
    pivot_ = p;
    writeLocal();
    syncChildren();
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

// Moves the lower-left corner and leaves the upper-right in place. With size 100, pivot 0.5 and
// anchored position 0, changing the offset from -50 to -70 gives d = -20, size 120 and position
// -10, so the upper offset is still 50.
void RectTransform::setOffsetMin(glm::vec2 o) {
    sync();
    glm::vec2 d = o - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= d;
    anchoredPosition_ += d * (glm::vec2(1.0f) - pivot_);
    writeLocal();
    syncChildren();
}

void RectTransform::setOffsetMax(glm::vec2 o) {
    sync();
    glm::vec2 d = o - (anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_));
    sizeDelta_ += d;
    // The opposite corner stays put here, so the position shifts by the pivot's share: with pivot
    // 0 only the size changes.
    anchoredPosition_ += d * pivot_;
    writeLocal();
    syncChildren();
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    // The corners go through the Transform, which may lag behind the layout until this call.
    updateLayout();
    Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.x, r.y, 0}), t.transformPoint({r.x, r.yMax(), 0}),
            t.transformPoint({r.xMax(), r.yMax(), 0}), t.transformPoint({r.xMax(), r.y, 0})};
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    std::array<glm::vec2, 4> out{};
    Canvas* c = canvas();
    if (!c) return out;
    Canvas* root = c->rootCanvas();
    std::array<glm::vec3, 4> w = worldCorners();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(root->worldToScreenPoint(w[i]));
    return out;
}

bool RectTransform::screenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    Ray ray = c->rootCanvas()->screenPointToRay(screen);
    updateLayout();
    const Transform& t = transform();
    glm::vec3 normal = t.forward();
    float denom = glm::dot(normal, ray.direction);
    // A ray almost parallel to the plane would mean dividing by nearly zero.
    if (std::abs(denom) < 1e-6f) return false;
    float dist = glm::dot(t.position() - ray.origin, normal) / denom;
    // The plane lies behind the ray's origin; like the other failures, this leaves the output
    // unwritten.
    if (dist < 0) return false;
    local = glm::vec2(t.inverseTransformPoint(ray.getPoint(dist)));
    return true;
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    // The order matters: local has no value unless the first call succeeds.
    return screenPointToLocal(screen, local) && rect().contains(local);
}

}  // namespace ovalune
