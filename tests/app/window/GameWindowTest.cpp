// GameWindow: the game's own frame loop, run for a few measured frames in an offscreen window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "app/window/GameWindow.h"

namespace ovalune::test {

// Calls playGame inside the test process and judges it by its return value and the text in two
// string streams: 0 with the bench figures in out, or 1 with a message in err. SDL's drivers are
// chosen through the environment first, with setenv's overwrite flag at 0, so a driver already set
// outside stays in force. Each run works in its own randomly named temp folder and deletes it at
// the end.
TEST(GameWindowTest, BenchFramesRunTheGameAndReportItsFigures) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // never sound out loud from a test
    std::random_device rd;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-play-" + std::to_string(rd()));
    PlayOptions o;
    o.dataDir = dir.string();
    o.scene = "LevelSelection";
    o.benchFrames = 20;
    std::ostringstream out, err;
    ASSERT_EQ(playGame(o, out, err), 0) << err.str();
    const std::string s = out.str();
    // Only the fixed wording is matched, since the measured figures differ from run to run.
    EXPECT_NE(s.find("bench: scene LevelSelection, 1280x720"), std::string::npos) << s;
    EXPECT_NE(s.find("bench: 20 frames in "), std::string::npos) << s;
    EXPECT_NE(s.find(" frames per second"), std::string::npos) << s;
    EXPECT_NE(s.find("bench: first frame drawn "), std::string::npos) << s;
    EXPECT_NE(s.find("bench: resident memory "), std::string::npos) << s;
    // With an error_code, remove_all reports a failed delete there instead of throwing, so
    // leftovers don't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(GameWindowTest, AStartUpSceneThatDoesNotLoadEndsWithAMessage) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::random_device rd;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-play-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "content");  // no build list at all
    PlayOptions o;
    o.dataDir = (dir / "data").string();
    o.contentDir = dir / "content";
    o.benchFrames = 5;
    std::ostringstream out, err;
    EXPECT_EQ(playGame(o, out, err), 1);
    EXPECT_NE(err.str().find("did not load"), std::string::npos) << err.str();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace ovalune::test
