// Selectable: the base of UI controls the player can press (buttons, sliders, toggles): whether it
// is interactable, the graphic it tints by state, and the hooks the event system calls.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEventData.h"

namespace ovalune {

class Graphic;
class Image;

OVALUNE_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)

/// The tint of the target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;

    void fields(Fields& f);
};

class Selectable : public Behaviour {
    OVALUNE_COMPONENT(Selectable)

    Ref<Graphic> targetGraphic;  // tinted by the state; the graphic on the same object when unset
    ColorBlock colors;

    void fields(Fields& f) override;
    void Awake() override;
    /// Drops the pressed state and, when it is the selected element, the selection.
    void OnDisable() override;
    static void operations(Operations<Selectable>& o);

    /// A non-interactable control still blocks the pointer for what lies beneath it.
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    /// Interactable and enabled on an active object.
    bool isInteractable() const;
    /// The target graphic as an image (a button's picture), or nullptr.
    Image* image() const;
    void setImage(Image* image);

    SelectionState currentSelectionState() const;
    /// The colour the renderer tints the target graphic with in the current state.
    Color stateColor() const;
    bool isPressed() const { return pressed_; }

    // ---- called by the event system ----
    virtual void onPointerDown(const PointerEventData& e);
    virtual void onPointerUp(const PointerEventData& e);
    /// Pressed and released over this control without dragging something else.
    virtual void onPointerClick() {}
    /// It acts on a click (buttons, toggles): clicks are sent to the first such control above the hit.
    virtual bool handlesClick() const { return false; }
    /// It follows the held pointer (sliders): drags go to it rather than to a scroll view above.
    virtual bool handlesDrag() const { return false; }
    virtual void onDrag(const PointerEventData&) {}

protected:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace ovalune
