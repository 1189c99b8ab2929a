// InputSource: the queue through which the outside world (the desktop window, the scenario
// runner, tests) hands pointer, key and text events to the engine. Events are taken at the
// start of the next frame, in the order they were fed.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace ovalune {

struct InputEvent {
    enum class Kind { PointerMove, PointerButton, Key, Text, Focus };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0};  // PointerMove: screen pixels, origin bottom-left
    int button = 0;         // PointerButton: 0 left, 1 right, 2 middle
    KeyCode key = KeyCode::None;
    bool down = false;      // PointerButton, Key: pressed (true) or released; Focus: gained
    std::string text;       // Text: UTF-8 characters typed
};

class InputSource {
public:
    /// Moves the pointer to `screen` (pixels, origin bottom-left, y up).
    static void pointerMove(glm::vec2 screen);
    /// Presses or releases pointer button 0 (left), 1 (right) or 2 (middle).
    static void pointerButton(int button, bool down);
    static void key(KeyCode key, bool down);
    /// Characters typed (UTF-8), as one string.
    static void text(std::string utf8);
    /// The window lost (false) or regained (true) focus: held keys are released on loss.
    static void focus(bool gained);

    /// Takes every queued event (the input system does this at the start of a frame).
    static std::vector<InputEvent> drain();
    static void clear();
};

}  // namespace ovalune
