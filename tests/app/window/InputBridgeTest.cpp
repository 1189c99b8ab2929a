// InputBridge: SDL events reach the engine's input as the game reads it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "app/window/AdScreen.h"
#include "app/window/InputBridge.h"
#include "app/window/WindowRenderSystem.h"
#include "engine/packages/AdSandbox.h"
#include "engine/input/Input.h"
#include "support/EngineHarness.h"

namespace ovalune::test {
namespace {

// Positions are in SDL's window coordinates, counted from the top left. Zeroing the event first
// keeps the fields that are not set here from holding garbage.
SDL_Event mouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Only the keycode is filled in and the scancode stays zero, so these events suit a bridge that
// goes by the keycode.
SDL_Event keyEvent(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

}  // namespace

TEST(InputBridgeKeys, SdlKeysMapToTheEnginesKeys) {
    // The letters, digits and function keys are tested at both ends of their ranges, where an
    // offset mistake would show. Two SDL keys can share one engine key, as Escape and the back key
    // do, and a key without a counterpart gives None.
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},       {SDLK_F12, KeyCode::F12},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_UP, KeyCode::UpArrow},    {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_SPACE, KeyCode::Space},
        {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(InputBridge::keyFor(sdl), key) << SDL_GetKeyName(sdl);
}

class InputBridgeTest : public EngineHarness {
protected:
    // The ad on screen takes presses through the window's picture of the sandbox.
    SystemList systems() const override {
        // The engine's systems come first and the window's are appended after them.
        SystemList s = engineSystems();
        for (SystemFactory f : windowSystems()) s.push_back(f);
        return s;
    }
};

TEST_F(InputBridgeTest, PointerArrivesInPixelsFromTheBottomLeft) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    // The bridge gets the size of the drawable in pixels and the number of pixels per window unit.
    // It turns y over: 720 - 50 = 670.
    InputBridge::feed(move, {1280, 720}, 1.0f);
    // Input shows fed events only once a frame has run, so each check comes after one.
    frames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 670, 0));

    // A window at twice the pixel density: window coordinates are half the drawable's.
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, true, 100, 50), {2560, 1440}, 2.0f);
    frames(1);
    // The position is scaled before it is turned over: 100 * 2 = 200 and 1440 - 50 * 2 = 1340. No
    // motion event was fed, so the button event itself moved the pointer.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(200, 1340, 0));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
}

TEST_F(InputBridgeTest, RightButtonIsFire2AndLetterKeysDriveTheAxes) {
    InputBridge::feed(mouseButton(SDL_BUTTON_RIGHT, true, 10, 10), {1280, 720}, 1.0f);
    InputBridge::feed(keyEvent(SDLK_a, true), {1280, 720}, 1.0f);
    InputBridge::feed(keyEvent(SDLK_UP, true), {1280, 720}, 1.0f);
    frames(1);
    // Holding A pulls the horizontal axis to -1 and the up arrow pushes the vertical one to 1. The
    // raw values have no smoothing, so one frame is enough.
    EXPECT_TRUE(Input::getButton("Fire2"));
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);

    // The desktop repeats a held key; the game sees one press.
    InputBridge::feed(keyEvent(SDLK_a, true, true), {1280, 720}, 1.0f);
    frames(1);
    // No release was fed, so the key still counts as held, but getKeyDown is true only in the
    // frame of the first press.
    EXPECT_FALSE(Input::getKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::getKey(KeyCode::A));
}

TEST_F(InputBridgeTest, TypedCharactersAndTheBackKey) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last two bytes are a single accented letter in UTF-8. They must come through unchanged
    // and unsplit.
    std::strcpy(text.text.text, "h\xC3\xA9");
    InputBridge::feed(text, {1280, 720}, 1.0f);
    InputBridge::feed(keyEvent(SDLK_ESCAPE, true), {1280, 720}, 1.0f);
    frames(1);
    // Escape was fed in the same frame and adds no character to the typed text.
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
}

TEST_F(InputBridgeTest, AnAdOnScreenTakesPressesAndItsButtonOrTheBackKeyEndsIt) {
    AdSandbox* sandbox = AdSandbox::current();
    ASSERT_NE(sandbox, nullptr);
    ASSERT_NE(AdScreen::source(), nullptr);
    std::vector<std::string> ends;
    // Collects how each ad ended, in order, so the test sees both the outcome and the number of
    // calls.
    auto record = [&](const std::string& how) { ends.push_back(how); };
    const glm::ivec2 size{1280, 720};
    sandbox->present("AdMob", "interstitial", 30, "closed", record);
    std::vector<AdPicture> shown;
    AdScreen::source()->visibleAds(shown);
    ASSERT_EQ(shown.size(), 1u);
    Rect button = shown[0].buttonRect(Rect(0, 0, 1280, 720));
    // The button's rectangle counts y from the bottom and SDL from the top, so this undoes the
    // bridge's flip: screen y 700 becomes window y 20.
    auto windowY = [&](float screenY) { return static_cast<int>(720 - screenY); };

    // Off the button: the ad stays, and the game sees neither the press nor its release.
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, true, 20, 20), size, 1.0f);
    frames(1);
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(sandbox->screen());
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, false, 20, 20), size, 1.0f);
    frames(1);
    // A release without its press would confuse the game, so the ad has to take both.
    EXPECT_FALSE(Input::getMouseButtonUp(0));

    // On the close button: the ad ends as closed by the player.
    const int bx = static_cast<int>(button.x + button.width / 2), by = windowY(button.y + button.height / 2);
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, true, bx, by), size, 1.0f);
    // Press and release arrive within one frame, and the click must still count.
    InputBridge::feed(mouseButton(SDL_BUTTON_LEFT, false, bx, by), size, 1.0f);
    frames(1);
    EXPECT_FALSE(sandbox->screen());
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(ends, std::vector<std::string>{"closed"});
    EXPECT_FALSE(Input::getMouseButtonDown(0));

    // The back key skips a video and does not reach the game; with no ad it is the game's again.
    sandbox->present("AdMob", "rewarded", 30, "finished", record);
    InputBridge::feed(keyEvent(SDLK_ESCAPE, true), size, 1.0f);
    // The release ends this press, so the Escape fed further down counts as a new one.
    InputBridge::feed(keyEvent(SDLK_ESCAPE, false), size, 1.0f);
    frames(1);
    EXPECT_FALSE(sandbox->screen());
    // The list still holds the first ad's ending, so only the last entry belongs to this one.
    EXPECT_EQ(ends.back(), "skipped");
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));
    InputBridge::feed(keyEvent(SDLK_ESCAPE, true), size, 1.0f);
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
}

}  // namespace ovalune::test
