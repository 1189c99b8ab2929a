// ScenarioRunnerTest: whole scenario runs against content files on disk, their output and exit status.
#include "app/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "app/Cli.h"
#include "app/ScenarioProbe.h"
#include "engine/core/Log.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchDirTest.h"

namespace ovalune::test {
namespace {

namespace fs = std::filesystem;

// Runs complete scenarios and judges them by exit status and printed text. SetUp writes two
// scenes: Start, which is loaded at start-up and holds a ScenarioProbe with count 3 aimed at an
// inactive panel, and Second, which holds a bare object. Each call of run builds a new runner over
// the same directories, so settings stored by one run are there for the next in the same test
// unless fresh data is asked for. The command-line test goes through runCli instead and looks at
// the status alone.
class ScenarioRunnerTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        write("content/build.json", R"({"scenes": ["Start", "Second"]})");
        write("content/scenes/Start.json", R"({"objects": [
            {"name": "Canvas", "components": [{"type": "ScenarioProbe", "fields": {"count": 3, "target": "/Canvas/Panel"}}],
             "children": [{"name": "Panel", "active": false}]}]})");
        write("content/scenes/Second.json", R"({"objects": [{"name": "Board"}]})");
    }

    // Empties out_ before the runner is built, so output() holds the latest run alone. The seed is
    // the same for each run, and config takes `key=value` strings.
    int run(const std::string& script, bool fresh = false, std::vector<std::string> config = {}) {
        ScenarioRunner::Options o;
        o.dataDir = (root_ / "data").string();
        o.contentDir = root_ / "content";
        o.seed = 1;
        o.freshData = fresh;
        o.configOverrides = std::move(config);
        out_.str("");
        ScenarioRunner r(o, out_);
        return r.run(script);
    }
    std::string output() const { return out_.str(); }

    std::ostringstream out_;
};

TEST_F(ScenarioRunnerTest, AFlowThatHoldsPassesEveryCheck) {
    // The numbers follow from the scene: count starts at 3, the stored bonus of 10 makes it 13
    // when the probe wakes, and Add 2 makes it 15, which the text check reads as `probe: 15`. The
    // pref line has to come first, because Awake reads the bonus once. The probe's target is the
    // inactive panel, so activating it through the reference must show up under the panel's path
    // too.
    int rc = run(R"(# settings before anything else are stored before the start-up scene wakes
pref set probe.bonus int 10
expect scene Start
expect field ScenarioProbe.count 13
expect active /Canvas
expect inactive @ScenarioProbe.target
call @ScenarioProbe.target setActive true
expect active /Canvas/Panel
call ScenarioProbe IPulse 0.5
expect field ScenarioProbe.ready false
wait 0.5
expect field ScenarioProbe.ready true
call ScenarioProbe Add 2
expect text /Canvas "probe: 15"
set Canvas:ScenarioProbe.speed 0.25
expect field /Canvas:ScenarioProbe.speed in 0.2..0.3
call Time setTimeScale 0.5
expect timescale 0.5
call Application openURL https://example.org/ovalune
expect log "Open URL: https://example.org/ovalune"
expect nolog "Open URL: https://example.org/other"
pref set name string Anna Maria
expect pref name Anna Maria
expect pref probe.bonus in 9..11
expect nopref missing
frames 1
expect file settings.json
scene Second
expect scene Second
expect active Board
)");
    EXPECT_EQ(rc, 0) << output();
    EXPECT_NE(output().find("PASS line 4: expect field ScenarioProbe.count 13\n"), std::string::npos)
        << output();
    // The 18 are the expect lines; commands that succeed, such as call and set, are not counted.
    EXPECT_TRUE(output().ends_with("\n18 passed, 0 failed\n")) << output();
}

TEST_F(ScenarioRunnerTest, FailuresPrintTheActualValueAndTheRunGoesOn) {
    // One line of each kind of failure, with a check that holds at the end to show that the run
    // got that far. No bonus is stored here, so count is the 3 from the scene.
    int rc =
        run("expect field ScenarioProbe.count 99\n"
            "expect active /Canvas/Panel\n"
            "call ScenarioProbe Jump\n"
            "scene Nowhere\n"
            "expect log \"never written\"\n"
            "expect scene Start\n");
    EXPECT_EQ(rc, 1);
    std::string o = output();
    EXPECT_NE(o.find("FAIL line 1: expect field ScenarioProbe.count 99 (actual: 3)\n"), std::string::npos)
        << o;
    EXPECT_NE(o.find("FAIL line 2: expect active /Canvas/Panel (actual: inactive (activeSelf false))\n"),
              std::string::npos)
        << o;
    // Cut off before the closing bracket, because the message goes on after the operation's name.
    EXPECT_NE(o.find("FAIL line 3: call ScenarioProbe Jump (ScenarioProbe has no operation Jump"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("FAIL line 4: scene Nowhere (the load was refused; last log line: Scene 'Nowhere' "
                     "couldn't be loaded"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("FAIL line 5: expect log \"never written\" (not written since the scenario started; "),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("PASS line 6: expect scene Start\n"), std::string::npos) << o;
    // Failed commands count as failures: three of the five are checks, the other two are the call
    // and the scene load.
    EXPECT_TRUE(o.ends_with("\n1 passed, 5 failed\n")) << o;
}

TEST_F(ScenarioRunnerTest, RealwaitGivesThreadedWorkTheWallClockWhereWaitDoesNot) {
    // The start-up scene downloads the ad list from a server that answers after 1 s: game time
    // alone (wait, frames) runs far ahead of that, realwait lets the answer arrive.
    LoopbackHttpServer server(1.0);
    ASSERT_TRUE(server.ready()) << "python3 http.server did not start";
    // The file name has to match the app.bundleId passed to the run below.
    server.put("AdsXML/test.realwait.xml", "<R/>");
    // Replaces the Start scene from SetUp, so it has to be written before the run.
    write("content/scenes/Start.json",
          R"({"objects": [{"name": "Ads", "components": [{"type": "AdsSequence"}, {"type": "Reader"}]}]})");
    // wait and frames step game time faster than the clock, so the server's answer, due after 1 s,
    // is not in the log yet; that check relies on those frames taking less than 1 s of real time.
    // The 1.5 s of realwait outlast the delay, and a time scale of 0 must not hold it up.
    int rc = run("wait 3\n"
                 "frames 60\n"
                 "expect nolog \"<R/>\"\n"
                 "call Time setTimeScale 0\n"  // unscaled time: a paused game still waits
                 "realwait 1.5\n"
                 "expect log \"<R/>\"\n",
                 false,
                 {"ads.server=" + server.base(), "app.bundleId=test.realwait", "net.reachability=lan"});
    EXPECT_EQ(rc, 0) << output();
    EXPECT_TRUE(output().ends_with("\n2 passed, 0 failed\n")) << output();
}

TEST_F(ScenarioRunnerTest, AParseErrorRunsNothing) {
    int rc = run("call ScenarioProbe Add 1\nfrobnicate\nexpect scene Start\n");
    EXPECT_EQ(rc, 1);
    // Compares the whole output, so adding a command to the list changes this text as well as the
    // `jump 3` row in ScenarioParseTest. The summary counts the one parse error and not the lines
    // left unrun.
    EXPECT_EQ(
        output(),
        "FAIL line 2: unknown command 'frobnicate' (commands: pref set, pref clear, scene, frames, wait, "
        "realwait, set, call, screenshot, tap, press, release, move, drag, click, key, type, walk to, recording, "
        "seed, config, progress, dt, frame, screen, axis, close ad, expect ...): "
        "frobnicate\n"
        "(the scenario did not run: fix the lines above)\n"
        "0 passed, 1 failed\n");
    EXPECT_FALSE(fs::exists(root_ / "data" / "settings.json"));
}

TEST_F(ScenarioRunnerTest, AStartUpSceneThatDoesNotLoadFailsTheRun) {
    // An unknown component type makes the whole scene fail to load.
    write("content/scenes/Start.json",
          R"({"objects": [{"name": "Canvas", "components": [{"type": "NoSuchClass"}]}]})");
    int rc = run("expect scene Start\n");
    EXPECT_EQ(rc, 1);
    // The failure is labelled start-up instead of carrying a line number, since no line of the
    // script had run.
    EXPECT_NE(output().find("FAIL start-up: the start-up scene Start did not load (last log line: Scene "
                            "'Start' was not loaded: "),
              std::string::npos)
        << output();
    EXPECT_TRUE(output().ends_with("0 passed, 1 failed\n")) << output();
}

TEST_F(ScenarioRunnerTest, LogChecksSeeOnlyLinesOfThisScenario) {
    // Written before the runner exists, into a log that the whole process shares; the check must
    // look past it.
    Log::write("Open URL: https://example.org/earlier");
    EXPECT_EQ(run("expect nolog \"Open URL: https://example.org/earlier\"\n"), 0) << output();
}

TEST_F(ScenarioRunnerTest, FreshDataEmptiesTheDataDirectoryFirst) {
    // The runs build on each other: the first stores kept, the second finds it through the data
    // directory, and the third, with fresh data, must not.
    EXPECT_EQ(run("pref set kept int 1\nframes 1\n"), 0) << output();
    EXPECT_EQ(run("expect pref kept 1\n"), 0) << output();
    // A file that these scripts did not write, to show that the directory itself is emptied and
    // not just the settings.
    write("data/progress.bin", "old");
    EXPECT_EQ(run("expect nopref kept\n", true), 0) << output();
    EXPECT_FALSE(fs::exists(root_ / "data" / "progress.bin"));

    // Set up by hand because run() fills in a data directory each time, and this case needs it
    // left out.
    ScenarioRunner::Options o;
    o.freshData = true;  // without a data directory of its own
    ScenarioRunner r(o, out_);
    out_.str("");
    EXPECT_EQ(r.run("frames 1\n"), 1);
    EXPECT_NE(output().find("needs an explicit --data-dir"), std::string::npos) << output();
}

TEST_F(ScenarioRunnerTest, CommandLineUsage) {
    // Takes the arguments by value, so the strings stay alive and writable while argv points into
    // them during the call.
    auto cli = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return runCli(static_cast<int>(argv.size()), argv.data());
    };
    std::string script = (root_ / "s.scn").string();
    write("s.scn", "expect scene Start\n");
    std::string content = (root_ / "content").string(), data = (root_ / "data").string();
    {
        // Without a display the window cannot open: one message saying how to run headless, and
        // a failure status. (With a display this would open the game, so the test takes it away.)
        std::map<std::string, std::string> saved;
        // Variables that were not set are not saved, so the loop at the end restores the set ones
        // and leaves the others unset. The checks in between are EXPECT and not ASSERT, so a
        // failure still reaches that loop.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            // Copied into a string before the variable is removed, since the pointer from getenv
            // may not outlive that.
            if (const char* old = std::getenv(v)) saved[v] = old;
            ::unsetenv(v);
        }
        EXPECT_EQ(cli({"ovalune"}), 1);
        EXPECT_EQ(cli({"ovalune", "--data-dir", data, "--set", "ads.sandbox=x"}), 1);
        for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
    }
    // Status 2 stands for a command line that is refused, as in the next four cases too; 1 is for
    // a run that failed and 0 for one that passed.
    EXPECT_EQ(cli({"ovalune", "--bogus"}), 2);
    EXPECT_EQ(cli({"ovalune", "run", "--script", script}), 2) << "no window yet: --headless is required";
    // Without --data-dir this is refused as a usage error with 2, whereas the runner used directly
    // returns 1 for the same mistake.
    EXPECT_EQ(cli({"ovalune", "run", "--headless", "--script", script, "--fresh-data"}), 2);
    EXPECT_EQ(cli({"ovalune", "run", "--headless", "--script", (root_ / "none.scn").string()}), 2);
    EXPECT_EQ(cli({"ovalune", "run", "--headless", "--script", script, "--dt", "0"}), 2);
    EXPECT_EQ(cli({"ovalune", "run", "--headless", "--script", script, "--content-dir", content, "--data-dir",
                   data, "--seed", "7", "--dt", "0.02", "--set", "app.bundleId=x"}),
              0);
    // Overwrites the script under the same path. The start-up scene is Start, so this check fails
    // and the status must be 1, not 2.
    write("s.scn", "expect scene Second\n");
    EXPECT_EQ(cli({"ovalune", "run", "--headless", "--script", script, "--content-dir", content, "--data-dir",
                   data}),
              1);
}

}  // namespace
}  // namespace ovalune::test
