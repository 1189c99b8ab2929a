// InputBridge: SDL events reach the engine's input as the game reads it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "app/window/InputBridge.h"
#include "engine/input/Input.h"
#include "support/EngineHarness.h"

namespace ovalune::test {
namespace {

SDL_Event mouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event keyEvent(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

}  // namespace

TEST(InputBridgeKeys, SdlKeysMapToTheEnginesKeys) {
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},       {SDLK_F12, KeyCode::F12},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_UP, KeyCode::UpArrow},    {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_SPACE, KeyCode::Space},
        {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(InputBridge::keyFor(sdl), key) << SDL_GetKeyName(sdl);
}

class InputBridgeTest : public EngineHarness {};

TEST_F(InputBridgeTest, PointerArrivesInPixelsFromTheBottomLeft) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    InputBridge::feed(move, 720, 1.0f);
    frames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 670, 0));

    // A window at twice the pixel density: window coordinates are half the drawable's.
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, true, 100, 50), 1440, 2.0f);
    frames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(200, 1340, 0));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
}

TEST_F(InputBridgeTest, RightButtonIsFire2AndLetterKeysDriveTheAxes) {
    InputBridge::feed(mouseButton(SDL_BUTTON_RIGHT, true, 10, 10), 720, 1.0f);
    InputBridge::feed(keyEvent(SDLK_a, true), 720, 1.0f);
    InputBridge::feed(keyEvent(SDLK_UP, true), 720, 1.0f);
    frames(1);
    EXPECT_TRUE(Input::getButton("Fire2"));
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);

    // The desktop repeats a held key; the game sees one press.
    InputBridge::feed(keyEvent(SDLK_a, true, true), 720, 1.0f);
    frames(1);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::getKey(KeyCode::A));
}

TEST_F(InputBridgeTest, TypedCharactersAndTheBackKey) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xC3\xA9");
    InputBridge::feed(text, 720, 1.0f);
    InputBridge::feed(keyEvent(SDLK_ESCAPE, true), 720, 1.0f);
    frames(1);
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
}

}  // namespace ovalune::test
