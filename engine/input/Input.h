// Input: what the game reads of the pointer, the keys and the virtual axes and buttons this frame.
//
// State changes once per frame, at its start, from the events of the InputSource. "Down" and
// "Up" are true for the one frame in which the press or release happened (both, when a key
// was pressed and released between two frames).
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace ovalune {

class Input {
public:
    /// Pointer position in screen pixels (origin bottom-left, y up; z is 0).
    static glm::vec3 mousePosition();
    static bool mousePresent();
    /// Button 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    /// The characters typed this frame, in order, as one string.
    static const std::string& inputString();

    /// A virtual axis ("Horizontal", "Vertical", "Mouse X"...), smoothed: -1..1.
    /// An unknown name logs once and reads 0.
    static float getAxis(std::string_view name);
    /// The same axis without smoothing: -1, 0 or 1.
    static float getAxisRaw(std::string_view name);
    /// A virtual button ("Fire1", "Fire2", "Jump", "Submit", "Cancel"...).
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    /// Zeroes every smoothed axis (the original engine's ResetInputAxes).
    static void resetInputAxes();
};

}  // namespace ovalune
