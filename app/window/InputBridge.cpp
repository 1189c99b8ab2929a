// InputBridge: SDL events to InputSource.
#include "app/window/InputBridge.h"

#include <glm/glm.hpp>

#include "app/window/AdScreen.h"
#include "engine/input/InputSource.h"

namespace ovalune {

// Turns one SDL event at a time into calls on InputSource. Mouse positions are scaled and flipped,
// buttons numbered and keys translated on the way. Presses and the back key go to the ad first;
// when it takes one, a flag remembers that, so the matching release is swallowed as well. The
// flags are static and therefore shared by every call of feed.
KeyCode InputBridge::keyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

namespace {
// The result indexes adHeld_, which has three slots; a further button needs a larger array too.
// Buttons without an index give -1.
int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

void InputBridge::feed(const SDL_Event& e, glm::ivec2 drawableSize, float pixelScale) {
    // Scales window units to drawable pixels, then flips y. With a drawable 1200 high and a scale
    // of 2, a window y of 100 becomes 1200 - 200 = 1000, and y 0 becomes 1200, the top edge.
    auto screen = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * pixelScale,
                         static_cast<float>(drawableSize.y) - static_cast<float>(y) * pixelScale);
    };
    AdScreen* ads = AdScreen::source();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            InputSource::pointerMove(screen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = buttonIndex(e.button.button);
            // Must come before adHeld_[b] is touched, since -1 is no valid slot.
            if (b < 0) break;
            glm::vec2 p = screen(e.button.x, e.button.y);
            // An ad on screen takes the press, and the game never sees that press's release.
            if (e.type == SDL_MOUSEBUTTONDOWN && ads && ads->press(p, drawableSize)) {
                // Kept per button, so a left press taken by the ad does not swallow the release of
                // a right press the game has seen.
                adHeld_[b] = true;
                break;
            }
            // Looks only at the flag, not at the ad: the press may have closed the ad, and its
            // release must still be swallowed.
            if (e.type == SDL_MOUSEBUTTONUP && adHeld_[b]) {
                adHeld_[b] = false;
                break;
            }
            // The position goes first, so the button change lands where the event happened even
            // when no motion event came before it.
            InputSource::pointerMove(p);
            InputSource::pointerButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // a held key is one press
            KeyCode k = keyFor(e.key.keysym.sym);
            if (k == KeyCode::Escape) {
                // The back key closes or skips an ad before it reaches the game.
                if (e.type == SDL_KEYDOWN && ads && ads->back()) {
                    backHeld_ = true;
                    break;
                }
                // As with the mouse, this holds even if the ad has gone since the key went down.
                if (e.type == SDL_KEYUP && backHeld_) {
                    backHeld_ = false;
                    break;
                }
            }
            if (k != KeyCode::None) InputSource::key(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            // Text arrives apart from key events, as a UTF-8 string that already reflects layout
            // and shift, so it does not pass through keyFor.
            InputSource::text(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputSource::focus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputSource::focus(false);
            break;
        default:
            break;
    }
}

}  // namespace ovalune
