// RecordWindowTest: a level played in the game window (SDL's offscreen driver) by mouse events as
// a player's arrive, recorded with --record's recorder, and replayed headless to the same end.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/FieldPath.h"
#include "app/Recorder.h"
#include "app/ScenarioInput.h"
#include "app/ScenarioRunner.h"
#include "app/window/GameWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Screen.h"
#include "support/ScratchDirTest.h"

namespace ovalune::test {
namespace {

namespace fs = std::filesystem;

/// A player's hand on the mouse: one step at a time, each frame until it says it is done.
class MousePlayer {
  public:
    using Step = std::function<bool()>;
    void then(Step s) { steps_.push_back(std::move(s)); }
    void frame() {
        if (next_ < steps_.size() && steps_[next_]()) ++next_;
    }
    bool done() const { return next_ >= steps_.size(); }

    static void push(Uint32 type, glm::vec2 screen) {
        SDL_Event e{};
        e.type = type;
        int x = static_cast<int>(screen.x), y = Screen::height() - static_cast<int>(screen.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static glm::vec2 pointOf(const std::string& path) {
        std::string error;
        GameObject* g = findObject(path, error);
        EXPECT_TRUE(g) << error;
        if (!g) return {0, 0};
        auto p = ScenarioInput::screenPointOf(*g, error);
        EXPECT_TRUE(p) << error;
        return p.value_or(glm::vec2(0));
    }

    /// Until `seconds` of game time have passed since the step began.
    Step wait(double seconds) {
        return [seconds, start = -1.0]() mutable {
            if (start < 0) start = Time::timeAsDouble();
            return Time::timeAsDouble() - start >= seconds;
        };
    }
    /// Press on `from`, move over `frames` frames to `to`, let go: as a hand drags.
    Step drag(std::string from, std::string to, int frames = 30) {
        return [=, n = -1, a = glm::vec2(0), b = glm::vec2(0)]() mutable {
            if (n < 0) {
                a = pointOf(from);
                b = pointOf(to);
                push(SDL_MOUSEMOTION, a);
                push(SDL_MOUSEBUTTONDOWN, a);
            } else if (n < frames) {
                push(SDL_MOUSEMOTION, glm::mix(a, b, float(n + 1) / float(frames)));
            } else {
                push(SDL_MOUSEBUTTONUP, b);
                return true;
            }
            ++n;
            return false;
        };
    }
    Step tap(std::string on) {
        return [=, pressed = false, at = glm::vec2(0)]() mutable {
            if (!pressed) {
                at = pointOf(on);
                push(SDL_MOUSEMOTION, at);
                push(SDL_MOUSEBUTTONDOWN, at);
                pressed = true;
                return false;
            }
            push(SDL_MOUSEBUTTONUP, at);
            return true;
        };
    }

  private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

class RecordWindowTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ScratchDirTest::SetUp();
    }
};

// Waits until `scene` is the active one, then `settle` seconds more.
MousePlayer::Step inScene(std::string scene) {
    return [scene] { return SceneManager::activeSceneName() == scene; };
}

// Level 2 (the home room's juice) reached through the main menu and the level selection and played
// with the mouse in the window at real frame times, as `ovalune --record FILE` records it; the
// recording replayed headless in a fresh data directory ends with the same progress file and coins.
TEST_F(RecordWindowTest, ALevelPlayedInTheWindowReplaysHeadlessToTheSameEnd) {
    const fs::path played = root_ / "played", replayed = root_ / "replayed";
    {
        // What earlier runs left: the consent, the tutorial seen, level 1 done (so level 2 is open).
        ScenarioRunner::Options so;
        so.dataDir = played.string();
        so.contentDir = OVALUNE_CONTENT_DIR;
        so.freshData = true;
        std::ostringstream setupOut;
        ScenarioRunner setup(so, setupOut);
        ASSERT_EQ(setup.run("pref set Policy int 2\npref set Tutorial int 1\nwait 1.5\n"
                            "tap /Canvas/Buttons/PlayButton\nframes 2\n"
                            "set NewLevelManager.Levels [true, true, false, false, false, false, false, false, false, "
                            "false, false, false, false, false, false, false, false, false, false, false, false, false, "
                            "false, false, false, false]\ncall NewLevelManager Save\n"),
                  0)
            << setupOut.str();
    }
    const fs::path rec = root_ / "window.scn";
    std::string error;
    std::unique_ptr<Recorder> recorder = Recorder::open(rec, error);
    ASSERT_TRUE(recorder) << error;
    WindowRecorder watch(*recorder, 4242);

    const std::string room = "/Rooms/HomeRoom/KitchenStaffs/";
    MousePlayer hand;
    hand.then(inScene("MainMenu"));
    hand.then(hand.wait(0.5));
    hand.then(hand.tap("/Canvas/Buttons/PlayButton"));
    hand.then(inScene("LevelSelection"));
    hand.then(hand.wait(0.5));
    hand.then(hand.tap("/Canvas/Pages/2/Button"));
    hand.then(inScene("Game"));
    hand.then(hand.wait(8.5));  // the fade and the hint panel
    hand.then(hand.drag(room + "JuiceApple", room + "MixtureMachine/Mixture"));
    hand.then(hand.drag(room + "JuiceOrange", room + "MixtureMachine/Mixture"));
    hand.then(hand.drag(room + "JuiceBanana", room + "MixtureMachine/Mixture"));
    hand.then(hand.wait(1.5));  // the juicing
    hand.then(hand.tap(room + "MixtureMachine"));
    hand.then(hand.wait(4.5));  // the pouring
    hand.then(hand.drag(room + "JuiceGlass", "/Rooms/HomeRoom/MomFeatures/FaceCollider"));
    hand.then([] {
        std::string ignored;
        GameObject* panel = findObject("@GamePlay.pnlLevelUp", ignored);
        return panel && panel->activeInHierarchy();
    });
    hand.then(hand.wait(0.5));
    bool timedOut = false;

    PlayOptions o;
    o.dataDir = played.string();
    o.contentDir = OVALUNE_CONTENT_DIR;
    o.configOverrides = {"net.reachability=none"};  // no ads in the way of the taps
    o.seed = 4242;
    o.observer = &watch;
    o.beforeFrame = [&](long) {
        hand.frame();
        if (hand.done() || (Time::timeAsDouble() > 120 && (timedOut = true))) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(playGame(o, out, err), 0) << err.str();
    recorder->finish();
    ASSERT_FALSE(timedOut) << "the level did not complete in the window";

    const std::string recording = readFile(rec);
    EXPECT_NE(recording.find("\nconfig \"net.reachability=none\"\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\nframe "), std::string::npos) << "the frame times of the window";
    EXPECT_NE(recording.find("\npress "), std::string::npos);
    EXPECT_NE(recording.find("\nrelease "), std::string::npos);
    // The progress it started from is in it, so it replays in a data directory of its own.
    EXPECT_NE(recording.find("\nprogress "), std::string::npos);

    ScenarioRunner::Options ro;
    ro.dataDir = replayed.string();
    ro.contentDir = OVALUNE_CONTENT_DIR;
    ro.freshData = true;
    std::ostringstream replay;
    ScenarioRunner runner(ro, replay);
    EXPECT_EQ(runner.run(recording), 0) << replay.str();
    EXPECT_EQ(runner.failed(), 0) << replay.str();

    const std::string progress = readFile(played / "LevelData.dat");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(readFile(replayed / "LevelData.dat"), progress);
    SettingsStore a(played / "settings.json"), b(replayed / "settings.json");
    a.load();
    b.load();
    EXPECT_GT(a.getInt("TotalScore"), 0);
    EXPECT_EQ(b.getInt("TotalScore", -1), a.getInt("TotalScore"));
}

}  // namespace
}  // namespace ovalune::test
