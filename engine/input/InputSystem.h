// InputSystem: latches the InputSource's events into this frame's pointer, key, text and
// virtual-axis state at the start of every frame.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"

namespace ovalune {

/// One virtual axis or button, bound to up to two keys per direction (the original defaults).
struct VirtualAxis {
    std::string name;
    KeyCode negative = KeyCode::None, positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
    float gravity = 3;      // units per second back to 0 when nothing is held
    float sensitivity = 3;  // units per second towards the held direction
    bool snap = true;       // reversing jumps to 0 first
    bool mouseX = false, mouseY = false;  // follows the pointer's movement instead of keys
    float value = 0;        // smoothed
};

class InputSystem : public EngineSystem {
public:
    InputSystem();
    static InputSystem* current();

    void beginFrame() override;

    glm::vec2 pointer() const { return pointer_; }
    bool button(int b) const { return b >= 0 && b < 3 && held_[index(mouseKey(b))]; }
    bool buttonDown(int b) const { return b >= 0 && b < 3 && down_[index(mouseKey(b))]; }
    bool buttonUp(int b) const { return b >= 0 && b < 3 && up_[index(mouseKey(b))]; }
    bool key(KeyCode k) const { return held_[index(k)]; }
    bool keyDown(KeyCode k) const { return down_[index(k)]; }
    bool keyUp(KeyCode k) const { return up_[index(k)]; }
    bool anyHeld() const { return held_.any(); }
    bool anyDown() const { return down_.any(); }
    const std::string& typed() const { return typed_; }

    const VirtualAxis* axis(std::string_view name) const;
    float raw(const VirtualAxis& a) const;
    void resetAxes();

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static std::size_t index(KeyCode k) { return static_cast<std::size_t>(k) < kKeys ? static_cast<std::size_t>(k) : 0; }
    static KeyCode mouseKey(int b) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b); }
    void setKey(KeyCode k, bool down);

    glm::vec2 pointer_{0}, pointerDelta_{0};
    std::bitset<kKeys> held_, down_, up_;
    std::string typed_;
    std::vector<VirtualAxis> axes_;
    bool axesAtRest_ = true;  // every axis's value is 0
};

}  // namespace ovalune
