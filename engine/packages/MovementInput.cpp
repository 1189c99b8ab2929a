// MovementInput: keyboard and on-screen input behind switches.
#include "engine/packages/MovementInput.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/packages/VirtualInput.h"

namespace ovalune {

// Merges keyboard and on-screen controls into one movement vector and one action press. Each input
// has its own switch, and disabling the component silences them together.
OVALUNE_REGISTER_COMPONENT(MovementInput)

float AxisInput::value() const {
    if (!useInput || axis.empty()) return 0;
    // Both sources add up before the clamp: keyboard 1 plus on-screen 0.5 reads 1, while 1 and -1
    // cancel out.
    return Mathf::clamp(Input::getAxis(axis) + VirtualInput::getAxis(axis), -1.0f, 1.0f);
}

bool ButtonInput::down() const {
    if (!useInput) return false;
    if (key != KeyCode::None && Input::getKeyDown(key)) return true;
    return !button.empty() && VirtualInput::getButtonDown(button);
}

void MovementInput::fields(Fields& f) {
    f("horizontalInput", horizontalInput);
    f("verticalInput", verticalInput);
    f("actionInput", actionInput);
}

void MovementInput::operations(Operations<MovementInput>& o) {
    o.on("setHorizontalInput", &MovementInput::setHorizontalInput);
    o.on("setVerticalInput", &MovementInput::setVerticalInput);
}

glm::vec2 MovementInput::move() const {
    if (!isEnabled()) return glm::vec2(0.0f);
    glm::vec2 m(horizontalInput.value(), verticalInput.value());
    float len = glm::length(m);
    // A diagonal (1, 1) has length 1.41 and becomes about (0.71, 0.71); shorter vectors, zero
    // included, pass unchanged.
    return len > 1 ? m / len : m;
}

}  // namespace ovalune
