// ScenarioImageCheckTest: `expect image`: the pictures a pattern names in the data directory and
// their size in pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"

namespace ovalune::test {
namespace {

namespace fs = std::filesystem;

// Runs short scripts against a scratch directory that holds a small content tree and a data
// directory. A test writes its files into the data directory, calls run, and then reads the exit
// status it returns and the text left in out_. Each run empties out_ first, so the output has to
// be judged before the next run.
class ScenarioImageCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test processes that run at the same time out of
        // each other's directories.
        root_ = fs::temp_directory_path() / ("ovalune-image-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "content" / "scenes");
        fs::create_directories(root_ / "data");
        std::ofstream(root_ / "content" / "build.json") << R"({"scenes": ["Start"]})";
        std::ofstream(root_ / "content" / "scenes" / "Start.json") << R"({"objects": [{"name": "Board"}]})";
        Log::clear();
        Log::setEcho(false);
        Screen::setSize(1280, 720);  // what `screen` stands for here
    }
    void TearDown() override {
        Log::setEcho(true);
        // With an error code, remove_all reports a failure instead of throwing, so a leftover
        // directory does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void picture(const std::string& name, int w, int h) {
        Texture2D t(w, h);
        std::string error;
        ASSERT_TRUE(ScreenCapture::writePng(root_ / "data" / name, t, false, &error)) << error;
    }
    int run(const std::string& script) {
        ScenarioRunner::Options o;
        o.dataDir = (root_ / "data").string();
        o.contentDir = root_ / "content";
        out_.str("");
        ScenarioRunner r(o, out_);
        return r.run(script);
    }

    fs::path root_;
    std::ostringstream out_;
};

TEST_F(ScenarioImageCheckTest, EveryPictureThePatternNamesMustHaveTheSize) {
    picture("2026-01-02-030405.png", 1280, 720);
    // The pattern matches one file here, and `screen` gives 1280x720 because SetUp set that size.
    EXPECT_EQ(run("expect image 2026-01-02-030405.png 1280x720\nexpect image 20*-*.png screen\n"), 0) << out_.str();

    // Pictures add up within the test: from here `20*.png` matches three files, of which the first
    // has the right size, the second is 640x360 and the third is plain text.
    picture("2026-01-02-030406.png", 640, 360);
    std::ofstream(root_ / "data" / "2026-01-02-030407.png") << "not a picture";
    struct Case {
        const char* line;
        const char* detail;  // in the FAIL line
    };
    const Case cases[] = {
        {"expect image 2026-01-02-030406.png screen", "2026-01-02-030406.png: 640x360; expected 1280x720"},
        {"expect image 20*.png 1280x720", "2026-01-02-030407.png: not a PNG"},
        {"expect image shot.png 1280x720", "no file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(std::string(c.line) + "\n"), 1);
        EXPECT_NE(out_.str().find(std::string("FAIL line 1: ") + c.line), std::string::npos) << out_.str();
        EXPECT_NE(out_.str().find(c.detail), std::string::npos) << out_.str();
    }
}

TEST_F(ScenarioImageCheckTest, ASizeThatIsNotOneIsAParseError) {
    // No a.png exists, so a message about the size shows that the line was refused before files
    // were looked up. `screens` guards against accepting a mere prefix of `screen`.
    for (const char* size : {"1280", "1280x", "x720", "0x720", "1280x720x", "screens"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(run(std::string("expect image a.png ") + size + "\n"), 1);
        EXPECT_NE(out_.str().find("expected the size as WIDTHxHEIGHT or screen"), std::string::npos) << out_.str();
        EXPECT_NE(out_.str().find("the scenario did not run"), std::string::npos) << out_.str();
    }
    EXPECT_EQ(run("expect image ../a.png screen\n"), 1);
    EXPECT_NE(out_.str().find("must be a path inside the data directory"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace ovalune::test
