// VirtualJoystick: the on-screen stick. Pressing and dragging on it deflects it from its centre;
// the deflection is written to two virtual axes that the character's input component reads.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"

namespace ovalune {

class RectTransform;

class VirtualJoystick : public Selectable {
    OVALUNE_COMPONENT(VirtualJoystick)

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Distance from the centre (canvas units) that counts as full deflection.
    float movementRange = 100;
    /// The knob, moved to show the deflection (optional).
    Ref<RectTransform> handle;

    void fields(Fields& f) override;
    static void operations(Operations<VirtualJoystick>& o);
    void OnDisable() override;

    /// Deflection -1..1 on each axis (longer vectors are shortened to length 1).
    void setValue(glm::vec2 deflection);
    /// Back to the centre: both axes read 0.
    void setRestPosition() { setValue(glm::vec2(0.0f)); }
    glm::vec2 value() const { return value_; }

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    bool handlesDrag() const override { return true; }

private:
    void follow(const PointerEventData& e);

    glm::vec2 value_{0.0f};
};

}  // namespace ovalune
