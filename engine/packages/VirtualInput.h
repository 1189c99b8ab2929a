// VirtualInput: axes and buttons fed by on-screen controls (the joystick, the action button) and
// by scripted input, read by the character's input component beside the keyboard's axes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace ovalune {

/// One per engine. Axis values stay until they are set again. A button press counts as "down"
/// for one frame: the current one when it comes while the frame runs its input and updates
/// (a UI click), otherwise the next one (a press between frames, or after the frame's render).
class VirtualInput : public EngineSystem {
public:
    VirtualInput();
    ~VirtualInput() override;
    static VirtualInput* current();

    void beginFrame() override;
    void render() override;
    void sceneUnloaded() override;

    /// Sets a virtual axis, clamped to -1..1. Without a running engine nothing happens.
    static void setAxis(std::string_view name, float value);
    /// The axis's value; 0 when nothing has set it.
    static float getAxis(std::string_view name);
    /// Every axis set so far with its value, by name (empty without a running engine).
    static std::map<std::string, float, std::less<>> axes() {
        VirtualInput* v = current();
        return v ? v->axes_ : std::map<std::string, float, std::less<>>{};
    }
    static void pressButton(std::string_view name);
    static bool getButtonDown(std::string_view name);

private:
    std::map<std::string, float, std::less<>> axes_;
    std::set<std::string, std::less<>> down_;    // down this frame
    std::set<std::string, std::less<>> queued_;  // pressed between frames: down next frame
    bool frameOpen_ = false;
};

}  // namespace ovalune
