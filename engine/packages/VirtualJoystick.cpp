// VirtualJoystick: pointer to stick deflection to virtual axes.
#include "engine/packages/VirtualJoystick.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/packages/VirtualInput.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Turns a pointer's press and drag into two virtual axes. follow() measures the pointer's offset
// and scales it by movementRange; setValue() limits the result, publishes it and moves the handle.
// Releasing or disabling the stick calls setRestPosition().
OVALUNE_REGISTER_COMPONENT(VirtualJoystick)

void VirtualJoystick::fields(Fields& f) {
    Selectable::fields(f);
    f("horizontalAxis", horizontalAxis);
    f("verticalAxis", verticalAxis);
    f("movementRange", movementRange);
    f("handle", handle);
    f("value", value_);
}

void VirtualJoystick::operations(Operations<VirtualJoystick>& o) {
    o.inherit<Selectable>();
    o.on("setRestPosition", &VirtualJoystick::setRestPosition);
}

void VirtualJoystick::OnDisable() {
    Selectable::OnDisable();
    setRestPosition();  // a hidden stick steers nothing
}

void VirtualJoystick::setValue(glm::vec2 deflection) {
    float len = glm::length(deflection);
    // Limits the length, not each axis, so the direction is kept: (3, 4) becomes (0.6, 0.8).
    value_ = len > 1 ? deflection / len : deflection;
    VirtualInput::setAxis(horizontalAxis, value_.x);
    VirtualInput::setAxis(verticalAxis, value_.y);
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(value_ * movementRange);
}

void VirtualJoystick::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    follow(e);
}

void VirtualJoystick::onDrag(const PointerEventData& e) { follow(e); }

void VirtualJoystick::onPointerUp(const PointerEventData& e) {
    Selectable::onPointerUp(e);
    setRestPosition();
}

void VirtualJoystick::follow(const PointerEventData& e) {
    // The range is the divisor below, so zero must not get through.
    if (!isInteractable() || movementRange <= 0) return;
    // From the stick's centre when it sits on a canvas, otherwise from where the press began.
    glm::vec2 offset = e.position - e.pressPosition;
    if (RectTransform* rt = getComponent<RectTransform>()) {
        glm::vec2 local;
        // When the conversion fails, the offset from the press point stays in use.
        if (rt->screenPointToLocal(e.position, local)) offset = local - rt->rect().center();
    }
    // With a range of 50, an offset of (30, 0) gives a deflection of 0.6.
    setValue(offset / movementRange);
}

}  // namespace ovalune
