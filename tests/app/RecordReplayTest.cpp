// RecordReplayTest: sessions written by the Recorder replay to the same end, frame-exact input
// splitting, and the refusals and divergence messages of recordings gone wrong.
#include "app/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/VirtualInput.h"
#include "engine/render/Screen.h"
#include "support/ScratchDirTest.h"

namespace ovalune::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class RecordReplayTest : public ScratchDirTest {
  protected:
    // A small game: a start scene and a second one, nothing that needs the real content.
    fs::path smallContent() {
        write("content/build.json", R"({"scenes": ["Start", "Second"]})");
        write("content/scenes/Start.json", R"({"objects": [{"name": "Board"}]})");
        write("content/scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
        return root_ / "content";
    }

    /// Plays `script` (a file's text) with a fresh data directory `data`; records to `record` when given.
    int run(const std::string& script, const std::string& data, const fs::path& content, const fs::path& record = {},
            std::uint32_t seed = 5489) {
        ScenarioRunner::Options o;
        o.dataDir = (root_ / data).string();
        o.contentDir = content;
        o.freshData = true;
        o.seed = seed;
        o.record = record;
        out_.str("");
        ScenarioRunner r(o, out_);
        return r.run(script);
    }
    std::string output() const { return out_.str(); }

    std::ostringstream out_;
};

// A fresh install played by input alone through the consent, the main menu and the level
// selection into level 1 (its tutorial, walking to two spots, the action button and key) and back
// out through the level-complete panel: what a player does, as a scenario.
constexpr const char* kFirstLevel = R"(
wait 1.5
tap /Canvas/PrivacyPanel/Panel/AgreeButton
tap /Canvas/Buttons/PlayButton
frames 2
tap /Canvas/Pages/1/Button
frames 2
wait 2.5
expect scene Game
tap /Canvas/Tutorial/Tip0/Card/btnNext
wait 0.6
tap /Canvas/Tutorial/Tip1/Card/btnNext
wait 0.6
tap /Canvas/Tutorial/Tip2/Card/btnNext
wait 4.8
walk to /3DScene/Levels/Level1Items/TrayOnCounter/PickSpot
frames 3
tap /Canvas/WinControls/ActionButton
wait 1.4
walk to /3DScene/DiningRoom/ChairRight
walk to /3DScene/Levels/Level1Items/ServeSpot
frames 3
key E
wait 9.9
expect active /Canvas/pnlLevelUp
tap /Canvas/pnlLevelUp/btnNext
frames 2
expect scene LevelSelection
)";

// Level 1 played by its scenario and recorded, and the recording replayed with a fresh data
// directory: the same progress file, byte for byte, and the same coins.
TEST_F(RecordReplayTest, ARecordedLevelReplaysToTheSameProgressAndCoins) {
    const fs::path content = OVALUNE_CONTENT_DIR;
    const fs::path rec = root_ / "level01.scn";
    ASSERT_EQ(run(kFirstLevel, "played", content, rec, 77), 0) << output();
    ASSERT_NE(output().find("Recorded "), std::string::npos) << output();

    const std::string recording = readFile(rec);
    std::vector<std::string> lines = linesOf(recording);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "recording 1");
    EXPECT_NE(recording.find("\nseed 77\n"), std::string::npos);
    for (const std::string& line : lines)
        for (const char* forbidden : {"call ", "click ", "set "})
            EXPECT_NE(line.rfind(forbidden, 0), 0u) << line;
    // Taps at screen points, the walks as the movement axes, the action key, the mother's place.
    for (const char* kind : {"\ntap ", "\naxis Horizontal ", "\nkey E\n", "\nexpect field /3DScene/Mother:Transform"})
        EXPECT_NE(recording.find(kind), std::string::npos) << kind;

    // The replay's own seed option does not matter: the recording carries it.
    ASSERT_EQ(run(recording, "replayed", content, {}, 1), 0) << output();
    EXPECT_EQ(output().find("FAIL"), std::string::npos) << output();
    const std::string played = readFile(root_ / "played/LevelData.dat");
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(readFile(root_ / "replayed/LevelData.dat"), played);
    SettingsStore a(root_ / "played/settings.json"), b(root_ / "replayed/settings.json");
    a.load();
    b.load();
    EXPECT_GT(a.getInt("TotalScore"), 0);
    EXPECT_EQ(b.getInt("TotalScore", -1), a.getInt("TotalScore"));
}

// Several edges queued for one frame reach the game one frame each, and the recording says so;
// a lost focus lets go of what is held, one frame at a time.
TEST_F(RecordReplayTest, OneEdgeAFrameAndTheRecordingSaysWhichFrame) {
    Engine::Options eo;
    eo.contentDir = smallContent();
    eo.dataDir = root_ / "data";
    eo.systems = engineSystems();
    Engine engine(eo);
    std::string error;
    auto rec = Recorder::open(root_ / "split.scn", error);
    ASSERT_TRUE(rec) << error;
    rec->begin({});
    ASSERT_TRUE(engine.startUp(1.0 / 60));
    rec->started();
    auto frame = [&] {
        rec->beforeFrame(1.0 / 60);
        engine.step(1.0 / 60);
        rec->afterFrame();
    };

    InputSource::pointerMove({100, 200});
    InputSource::pointerButton(0, true);
    InputSource::pointerButton(0, false);  // a click shorter than a frame
    InputSource::key(KeyCode::W, true);
    InputSource::text("w");
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::W));
    frame();
    EXPECT_EQ(Input::inputString(), "w");
    InputSource::key(KeyCode::D, true);
    frame();
    InputSource::focus(false);
    frame();
    frame();
    EXPECT_FALSE(Input::getKey(KeyCode::W));
    EXPECT_FALSE(Input::getKey(KeyCode::D));
    frame();
    rec->finish();

    std::vector<std::string> lines = linesOf(readFile(root_ / "split.scn"));
    std::vector<std::string> input;
    for (const std::string& l : lines)
        if (l.rfind("tap", 0) == 0 || l.rfind("press", 0) == 0 || l.rfind("release", 0) == 0 || l.rfind("key", 0) == 0 ||
            l.rfind("type", 0) == 0 || l.rfind("frames", 0) == 0)
            input.push_back(l);
    // D went down and up in two frames in a row: a key tap.
    EXPECT_EQ(input, (std::vector<std::string>{"tap 100 200", "key W down", "type \"w\"", "key D", "key W up",
                                               "frames 1"}));
}

// What the window or a script changes between frames goes in before the frame it came before: a
// resize, an ad the player closed (its button is offered the press before the game sees it), the
// movement axes set from outside the frame.
TEST_F(RecordReplayTest, WhatChangesBetweenFramesIsRecordedBeforeItsFrame) {
    {
        Engine::Options eo;
        eo.contentDir = smallContent();
        eo.dataDir = root_ / "data";
        eo.systems = engineSystems();
        Engine engine(eo);
        std::string error;
        auto rec = Recorder::open(root_ / "between.scn", error);
        ASSERT_TRUE(rec) << error;
        rec->begin({});
        ASSERT_TRUE(engine.startUp(1.0 / 60));
        rec->started();
        auto frame = [&](double dt = 1.0 / 60) {
            rec->beforeFrame(dt);
            engine.step(dt);
            rec->afterFrame();
        };
        ASSERT_TRUE(AdSandbox::current());
        AdSandbox::current()->present("admob", "interstitial", 5, "closed", [](const std::string&) {});
        frame();
        AdSandbox::current()->dismiss();
        frame();
        Screen::setSize(800, 600);
        VirtualInput::setAxis("Horizontal", 0.5f);
        frame(0.02);
        frame(0.03);
        rec->finish();

        std::vector<std::string> lines = linesOf(readFile(root_ / "between.scn"));
        auto at = std::find(lines.begin(), lines.end(), "close ad");
        ASSERT_NE(at, lines.end()) << readFile(root_ / "between.scn");
        EXPECT_EQ(std::vector<std::string>(at - 1, at + 5),
                  (std::vector<std::string>{"frames 1", "close ad", "frames 1", "screen 800 600", "axis Horizontal 0.5",
                                            "frame 0.02 0.03"}));
        Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    // Replayed where no ad is up, `close ad` fails and says at which frame.
    EXPECT_EQ(run("recording 1\nframes 1\nclose ad\n", "replay", root_ / "content"), 1);
    EXPECT_NE(output().find("FAIL line 3: close ad (the replay differs from the recording at frame 3 (no checkpoint "
                            "matched before): no full-screen ad or video is on the screen)"),
              std::string::npos)
        << output();
}

// Recordings gone wrong: from a newer game, and one whose replay goes its own way.
TEST_F(RecordReplayTest, ANewerRecordingIsRefusedNamingTheLineAndTheCommand) {
    const fs::path content = smallContent();
    const std::string newer = "recording 2\nseed 1\nframes 2\nwiggle 3 4\nexpect sparkle 1\nframes 1\n";
    EXPECT_EQ(run(newer, "data", content), 1);
    EXPECT_NE(output().find("FAIL line 4: 'wiggle' is not a command this version knows: the recording is of format 2, "
                            "this version replays format 1"),
              std::string::npos)
        << output();
    EXPECT_NE(output().find("FAIL line 5: 'expect sparkle' is not a command this version knows"), std::string::npos)
        << output();
    EXPECT_NE(output().find("(the scenario did not run"), std::string::npos);

    // Commands of the recording's own header in the wrong place.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\nrecording 1\n", "line 2: the recording header must be the first command"},
        {"recording 1\nframes 1\nseed 4\n", "line 3: seed takes effect as the game starts"},
        {"recording 1\nconfig nothing\n", "line 2: expected KEY=VALUE"},
        {"recording 1\nframe 0.01 0\n", "line 2: expected a frame time in seconds (above 0), got '0'"},
        {"recording 1\npress 10\n", "line 2: "},
        {"recording 1\nrelease 10 20 sideways\n", "line 2: expected left, right or middle"},
        {"recording 1\nscreen 0 720\n", "line 2: expected pixels from 1 to 16384"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.script, "data", content), 1) << c.script;
        EXPECT_NE(output().find(c.message), std::string::npos) << c.script << "\n" << output();
    }
}

TEST(RecordBase64, BytesGoThereAndBack) {
    for (std::string bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                              std::string("\0\xff\x10\x80 binary\n", 13)}) {
        std::string back;
        ASSERT_TRUE(base64Decode(base64Encode(bytes), back)) << base64Encode(bytes);
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(base64Encode("abcd"), "YWJjZA==");
    std::string ignored;
    for (const char* bad : {"abc", "a===", "ab=c", "YW*j", "YWJj\n"}) EXPECT_FALSE(base64Decode(bad, ignored)) << bad;
}

// The progress a recording starts from is written before the game starts, never over another.
TEST_F(RecordReplayTest, TheRecordedProgressNeverReplacesAnother) {
    const fs::path content = smallContent();
    const std::string script = "recording 1\nprogress " + base64Encode("progress bytes") + "\nframes 1\n";
    EXPECT_EQ(run(script, "fresh", content), 0) << output();
    EXPECT_EQ(readFile(root_ / "fresh" / kProgressFileName), "progress bytes");

    write("own/LevelData.dat", "the player's own");
    ScenarioRunner::Options o;
    o.dataDir = (root_ / "own").string();
    o.contentDir = content;
    std::ostringstream out;
    EXPECT_EQ(ScenarioRunner(o, out).run(script), 1);
    EXPECT_NE(out.str().find("FAIL line 2: the recording starts from its own progress file, and "), std::string::npos)
        << out.str();
    EXPECT_EQ(readFile(root_ / "own/LevelData.dat"), "the player's own");
}

TEST_F(RecordReplayTest, ADivergingReplaySaysAtWhichFrameAndWhatDiffered) {
    const fs::path content = smallContent();
    const fs::path rec = root_ / "session.scn";
    ASSERT_EQ(run("pref set Volume float 0.25\nframes 70\nscene Second\nmove 5 6\ndrag 10 20 to 110 220 0.1\nframes 70\n",
                  "a", content, rec),
              0)
        << output();
    std::string recording = readFile(rec);
    EXPECT_NE(recording.find("\npref set Volume float 0.25\n"), std::string::npos) << recording;
    // The drag's press, even moves and release at a fixed frame time are one drag line again.
    EXPECT_NE(recording.find("\nmove 5 6\ndrag 10 20 to 110 220 "), std::string::npos) << recording;
    ASSERT_EQ(run(recording, "b", content), 0) << output();

    // Without the scene load the second checkpoint finds the other scene.
    std::size_t at = recording.find("scene Second\n");
    ASSERT_NE(at, std::string::npos) << recording;
    std::string diverging = recording;
    diverging.replace(at, 13, "frames 2\n");
    EXPECT_EQ(run(diverging, "c", content), 1);
    // The checkpoints: after 60 recorded frames (62 with start-up's two), and after 120 (124 with the
    // scene load's two).
    EXPECT_NE(output().find("PASS line"), std::string::npos) << output();
    EXPECT_NE(output().find("expect scene Second (the replay differs from the recording at frame 124 (it matched at "
                            "frame 62): actual: Start)"),
              std::string::npos)
        << recording << output();
    EXPECT_NE(recording.find("# checkpoint at frame 124\n"), std::string::npos) << recording;
}

}  // namespace
}  // namespace ovalune::test
