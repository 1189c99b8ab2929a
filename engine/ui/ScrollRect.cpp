// ScrollRect: dragging, coasting and springing of a scroll view's content.
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Moves a content rectangle within a view, both measured as boxes in the view's local space. A
// press stops the coasting, the start of a drag records the pointer and content positions, and
// each drag event places the content from those two. LateUpdate then springs or coasts when no
// drag is on, measures the speed during one, and reports changes. calculateOffset reads the stored
// boxes, so updateBounds has to run before it.
OVALUNE_REGISTER_COMPONENT(ScrollRect)

namespace {

// Critically damped spring towards `target` (the usual smooth-damp); `vel` carries over frames.
float smoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
    // Keeps the division below finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x), which stays between 0 and 1 for any step length.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Going from 0 to 10, an out of 11 makes both sides true; going down, an out below the target
    // makes both false. Either way the value stops on the target instead of swinging past it.
    if ((target - current > 0) == (out > target)) {  // overshot
        out = target;
        vel = 0;
    }
    return out;
}

// How far an elastic view follows a drag past its edge: less and less, never beyond the view size.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 100, a pull of 100 past the edge shows as about 35 and one of 200 as about 52.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollRect::fields(Fields& f) {
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("movementType", movementType);
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
    f("onValueChanged", onValueChanged);
    // Working state of a drag and its inertia, readable by scenarios.
    f("velocity", velocity_);
    f("dragging", dragging_);
    f("pointerStartLocal", pointerStartLocal_);
    f("contentStartPosition", contentStartPosition_);
    f("prevPosition", prevPosition_);
    f("hasPrev", hasPrev_);
}

void ScrollRect::operations(Operations<ScrollRect>& o) {
    o.on("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition);
    o.on("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
    o.on("stopMovement", &ScrollRect::stopMovement);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return getComponent<RectTransform>();
}

// Clearing the drag makes later onDrag calls do nothing until a new drag begins.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::updateBounds() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    // Without a view the boxes keep their last values.
    if (!view) return;
    Rect vr = view->rect();
    viewBounds_ = Box{{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
    if (!c) {
        contentBounds_ = Box{};
        return;
    }
    // The content's corners seen from the view (it may be scaled or sit deeper in the tree).
    const Transform& vt = view->transform();
    // Starts inside out, so that the first corner sets both ends.
    Box b{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (const glm::vec3& w : c->worldCorners()) {
        glm::vec2 p(vt.inverseTransformPoint(w));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    glm::vec2 size = b.size(), centre = (b.min + b.max) * 0.5f, pivot = c->pivot();
    glm::vec2 excess = viewBounds_.size() - size;
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0) {
            // With a view from 0 to 100, content from 0 to 60 and pivot 0, the centre goes from 30
            // to 50 and the box becomes 0 to 100: the edge at the pivot stays put.
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = viewBounds_.size()[axis];
        }
    contentBounds_ = Box{centre - size * 0.5f, centre + size * 0.5f};
}

// Gives the shift that would close the gap at an edge if the content moved by delta. With a view
// from 0 to 100, content from 0 to 300 and delta 20, the left edge would sit at 20, so the offset
// is -20. Gaps up to 0.001 count as none, and a locked axis gives 0.
glm::vec2 ScrollRect::calculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    glm::vec2 lo = contentBounds_.min + delta, hi = contentBounds_.max + delta;
    if (horizontal) {
        float minOffset = viewBounds_.min.x - lo.x, maxOffset = viewBounds_.max.x - hi.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = viewBounds_.min.y - lo.y, maxOffset = viewBounds_.max.y - hi.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p == now) return;
    c->setAnchoredPosition(p);
    // LateUpdate compares the boxes after this call, so they must match the new position.
    updateBounds();
}

float ScrollRect::normalizedOnAxis(int axis) const {
    updateBounds();
    float contentSize = contentBounds_.size()[axis], viewSize = viewBounds_.size()[axis];
    // Nothing is hidden on this axis, so the division below would be by zero; the answer is one
    // end or the other.
    if (contentSize <= viewSize) return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
    // A view from 0 to 100 over content from -50 to 250 gives 50 / 200 = 0.25.
    return (viewBounds_.min[axis] - contentBounds_.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::setNormalizedOnAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    updateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // The inverse of normalizedOnAxis: 0.25 with 200 hidden puts the content's lower edge 50 below
    // the view's. The value is not clamped to 0..1.
    float contentMin = viewBounds_.min[axis] - value * hidden;
    glm::vec2 pos = c->anchoredPosition();
    float wanted = pos[axis] + contentMin - contentBounds_.min[axis];
    // Differences up to 0.01 are left alone, and then the coasting on this axis goes on too.
    if (std::abs(pos[axis] - wanted) > 0.01f) {
        pos[axis] = wanted;
        c->setAnchoredPosition(pos);
        velocity_[axis] = 0;
        updateBounds();
    }
}

glm::vec2 ScrollRect::normalizedPosition() const { return {normalizedOnAxis(0), normalizedOnAxis(1)}; }
void ScrollRect::setNormalizedPosition(glm::vec2 p) {
    setNormalizedOnAxis(p.x, 0);
    setNormalizedOnAxis(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const { return normalizedOnAxis(0); }
void ScrollRect::setHorizontalNormalizedPosition(float p) { setNormalizedOnAxis(p, 0); }
float ScrollRect::verticalNormalizedPosition() const { return normalizedOnAxis(1); }
void ScrollRect::setVerticalNormalizedPosition(float p) { setNormalizedOnAxis(p, 1); }

void ScrollRect::onInitializePotentialDrag() { velocity_ = glm::vec2(0.0f); }

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    RectTransform* view = viewRect();
    if (!isActiveAndEnabled() || !content || !view) return;
    if (!view->screenPointToLocal(e.position, pointerStartLocal_)) return;
    updateBounds();
    contentStartPosition_ = content->anchoredPosition();
    // Set only once the start positions are known, as onDrag relies on them.
    dragging_ = true;
}

void ScrollRect::onDrag(const PointerEventData& e) {
    RectTransform* view = viewRect();
    if (!dragging_ || !isActiveAndEnabled() || !content || !view) return;
    glm::vec2 local;
    if (!view->screenPointToLocal(e.position, local)) return;
    updateBounds();
    // Measured from the start of the drag, not added up per event, so content held at an edge
    // meets the pointer again at the same place when it comes back.
    glm::vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The boxes describe the content where it is now, so the wanted move is given relative to
    // that.
    glm::vec2 offset = calculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= rubberDelta(offset[axis], viewBounds_.size()[axis]);
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag() { dragging_ = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c || !viewRect()) return;
    updateBounds();
    float dt = Time::unscaledDeltaTime();
    glm::vec2 offset = calculateOffset(glm::vec2(0.0f));
    if (dt > 0 && !dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 start = c->anchoredPosition(), position = start;
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge the spring takes over from coasting, each axis on its own, and it
            // starts with the speed the content already had.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] = smoothDamp(start[axis], start[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising to the power of dt makes the slowdown independent of the frame rate: at
                // 0.135, half a second leaves about 0.37 of the speed.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // The boxes still belong to the start position, so the step taken is passed as the delta.
        if (movementType == MovementType::Clamped) position += calculateOffset(position - start);
        setContentAnchoredPosition(position);
    }
    glm::vec2 now = c->anchoredPosition();
    // Blends towards this frame's drag speed, by 0.2 at a dt of 0.02, so that the content coasts
    // on after release. It needs the previous position, which is replaced below.
    if (dragging_ && inertia && dt > 0 && hasPrev_) velocity_ = Mathf::lerp(velocity_, (now - prevPosition_) / dt, dt * 10);

    // The first pass only records the state and reports nothing.
    bool changed = hasPrev_ && (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || now != prevPosition_);
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = now;
    hasPrev_ = true;
    // Called after the state is stored, so content moved by a listener counts as a change in the
    // next pass.
    if (changed) onValueChanged.invoke(normalizedPosition());
}

}  // namespace ovalune
