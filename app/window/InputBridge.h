// InputBridge: SDL events into the engine's input source: the mouse (and touch, which SDL
// hands over as the mouse) as the pointer in drawable pixels with the origin at the bottom
// left, keys by KeyCode (the escape key is the back key), typed characters and focus.
#pragma once

#include <SDL2/SDL_events.h>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace ovalune {

class InputBridge {
public:
    /// Feeds `e` to the InputSource, offering presses and the back key to the ad on screen
    /// first. `drawableSize` and `pixelScale` turn window coordinates (origin top left) into
    /// screen pixels.
    static void feed(const SDL_Event& e, glm::ivec2 drawableSize, float pixelScale);
    /// The engine's key for an SDL key; KeyCode::None for keys the engine does not name.
    static KeyCode keyFor(SDL_Keycode key);

private:
    // Presses an ad took, whose releases the game must not see either.
    static inline bool adHeld_[3] = {false, false, false};
    static inline bool backHeld_ = false;
};

}  // namespace ovalune
