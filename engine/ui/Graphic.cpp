// Graphic: colour and pointer hits shared by every visible UI element.
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Gives visible elements a rectangle, a canvas lookup and a pointer test, and bumps the canvas
// layout counter when one is shown, hidden or has its fields visited.
void Graphic::OnEnable() { Canvas::layoutChanged(); }
void Graphic::OnDisable() { Canvas::layoutChanged(); }

void Graphic::fields(Fields& f) {
    Canvas::layoutChanged();  // a visit may write them
    f("color", color);
    f("raycastTarget", raycastTarget);
    f("fadeAlpha", fadeAlpha_);
}

void Graphic::Awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

// The cheap flags are tested before the rectangle. An element without a RectTransform, or with no
// canvas, cannot be hit.
bool Graphic::raycast(glm::vec2 screen) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    return rt && rt->canvas() && rt->containsScreenPoint(screen);
}

}  // namespace ovalune
