// AutoScrollVertical: the easing step that brings the selected entry into view.
#include "world/AutoScrollVertical.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace ovalune {

// Each Update eases a scroll view towards the currently selected entry when that entry lies
// outside the visible part. Awake finds the view and its content, and OnUpdateSelected compares
// the entry's edges with the visible span and moves the normalized position a share of the way.
// With no selection, or with the entry in view, the position is left alone.
OVALUNE_REGISTER_COMPONENT(AutoScrollVertical)

namespace {
constexpr float kEase = 10;  // per fixed step: the share of the way to the target covered
}

void AutoScrollVertical::fields(Fields& f) {
    f("sr", sr);
    f("contentRect", contentRect);
}

void AutoScrollVertical::Awake() {
    sr = getComponent<ScrollRect>();
    // Without a ScrollRect, contentRect keeps its earlier value, but the step does nothing because
    // sr is null.
    if (sr) contentRect = sr->content;
}

void AutoScrollVertical::Update() { OnUpdateSelected(); }

void AutoScrollVertical::OnUpdateSelected() {
    ScrollRect* view = sr.get();
    RectTransform* content = contentRect.get();
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!view || !content || !selected) return;
    // Only direct children of the content count, since localPosition is read below as a position
    // within the content.
    if (selected->transform().parent() != &content->transform()) return;
    RectTransform* entry = selected->getComponent<RectTransform>();
    RectTransform* viewport = view->viewRect();
    if (!entry || !viewport) return;

    const float cH = content->rect().height;
    const float vH = viewport->rect().height;
    const float y = selected->transform().localPosition().y;
    const float h = entry->rect().height;
    const float p = view->verticalNormalizedPosition();
    // A content no taller than its viewport cannot scroll.
    if (cH - vH <= 0) return;

    const float top = y + h / 2;
    // Lower edge of the visible span, with the content centred on 0. For cH 1000, vH 400 and p
    // 0.5, b is -200 and the span reaches up to 200.
    const float b = (cH - vH) * p - cH / 2;
    float a = 0;
    if (top > vH + b) {
        a = top - vH + h;
    } else {
        const float bottom = y - h / 2;
        if (bottom >= b) return;  // in view
        a = bottom - h;
    }
    const glm::vec2 target(0.0f, std::clamp((cH + a) / (cH - vH), 0.0f, 1.0f));
    const glm::vec2 current = view->normalizedPosition();
    // A fixed step of 0.02 s would give a share of 0.2 per call.
    const float t = kEase * Time::fixedDeltaTime();
    view->setNormalizedPosition(
        {Mathf::lerp(current.x, target.x, t), Mathf::lerp(current.y, target.y, t)});
}

}  // namespace ovalune
