// Selectable: interactable state and state tint of pressable UI controls.
#include "engine/ui/Selectable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace ovalune {

// Works out a control's state and tint when asked instead of storing them. Pointer events and
// setInteractable change two flags, and the selection is read from the current event system.
// stateColor() turns the resulting state into a colour from the block.
OVALUNE_REGISTER_COMPONENT(Selectable)

void ColorBlock::fields(Fields& f) {
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("selectedColor", selectedColor);
    f("disabledColor", disabledColor);
    f("colorMultiplier", colorMultiplier);
}

void Selectable::fields(Fields& f) {
    f("interactable", interactable_);
    f("targetGraphic", targetGraphic);
    f("colors", colors);
}

void Selectable::operations(Operations<Selectable>& o) { o.on("setInteractable", &Selectable::setInteractable); }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressed_ = false;
    // Only this object's own selection is cleared; another control's stays.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        es->setSelectedGameObject(nullptr);
}

void Selectable::setInteractable(bool interactable) {
    interactable_ = interactable;
    // Otherwise a control switched off and on again during a press would still count as pressed.
    if (!interactable) pressed_ = false;
}

bool Selectable::isInteractable() const { return interactable_ && isActiveAndEnabled(); }

Image* Selectable::image() const { return targetGraphic.as<Image>(); }

void Selectable::setImage(Image* image) { targetGraphic = image; }

SelectionState Selectable::currentSelectionState() const {
    // The order sets the precedence: a disabled control never shows as pressed or selected, and a
    // pressed one shows as pressed even while selected.
    if (!isInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == &gameObject()) return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::stateColor() const {
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // The multiplier applies to alpha as well, and each channel stops at 1: 0.784 times 2 gives 1.
    return Color{Mathf::clamp01(c.r * m), Mathf::clamp01(c.g * m), Mathf::clamp01(c.b * m), Mathf::clamp01(c.a * m)};
}

void Selectable::onPointerDown(const PointerEventData&) {
    if (isInteractable()) pressed_ = true;
}

// Clears the flag without checking isInteractable(), so a release counts even if the control was
// disabled meanwhile.
void Selectable::onPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace ovalune
