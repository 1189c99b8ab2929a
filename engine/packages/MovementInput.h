// MovementInput: the character's input component: the horizontal and vertical movement inputs
// and the action input, each with its own switch. An input switched off reads 0 (or never down).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/input/KeyCode.h"

namespace ovalune {

/// A movement axis: the keyboard's virtual axis of that name plus the on-screen controls' one.
struct AxisInput {
    std::string axis;
    bool useInput = true;

    /// -1..1; 0 while switched off.
    float value() const;
    void fields(Fields& f) {
        f("axis", axis);
        f("useInput", useInput);
    }
};

/// A button: its key, or the on-screen controls' virtual button of that name.
struct ButtonInput {
    std::string button;
    KeyCode key = KeyCode::None;
    bool useInput = true;

    /// Pressed this frame (never while switched off).
    bool down() const;
    void fields(Fields& f) {
        f("button", button);
        f("key", key);
        f("useInput", useInput);
    }
};

class MovementInput : public Behaviour {
    OVALUNE_COMPONENT(MovementInput)

    AxisInput horizontalInput{"Horizontal"};
    AxisInput verticalInput{"Vertical"};
    ButtonInput actionInput{"Action", KeyCode::E};

    void fields(Fields& f) override;
    static void operations(Operations<MovementInput>& o);

    /// (horizontal, vertical), at most length 1. Zero while this component is disabled.
    glm::vec2 move() const;
    bool actionDown() const { return isEnabled() && actionInput.down(); }

    /// The per-input switches.
    void setHorizontalInput(bool on) { horizontalInput.useInput = on; }
    void setVerticalInput(bool on) { verticalInput.useInput = on; }
};

}  // namespace ovalune
