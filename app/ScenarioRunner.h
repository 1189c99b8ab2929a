// ScenarioRunner: plays a scenario file against the real scenes without a window and checks what
// it expects, one PASS/FAIL line per check and a closing "N passed, N failed".
//
// One command a line; '#' at the start of a line or after a space starts a comment. The commands
// and their forms are in the specs table in ScenarioRunner.cpp (and in the README). The input
// commands (tap, press, release, drag, key, type, click, walk to) play through ScenarioInput.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace ovalune {

class Engine;
class FrameCapture;
class Recorder;

/// One parsed line of a scenario.
struct ScenarioCommand {
    int line = 0;
    std::string text;                // the line as written, without its comment
    std::string verb;                // "frames", "pref set", "expect field", ...
    std::vector<std::string> words;  // keys, names, paths, operations, types (quotes removed)
    std::vector<Json> values;        // values, counts, seconds, range ends, call arguments
    bool range = false;              // the "in LOW..HIGH" form
    bool check = false;              // an expect: prints PASS or FAIL
};

struct ScenarioScript {
    std::vector<ScenarioCommand> commands;
    std::vector<std::string> errors;  // "line N: what is wrong: the line"
};

class ScenarioRunner {
  public:
    struct Options {
        std::string dataDir;                       // --data-dir; empty: the default data directory
        std::filesystem::path contentDir;          // empty: the game's content folder
        std::vector<std::string> configOverrides;  // --set KEY=VALUE
        std::uint32_t seed = 5489;
        double dt = 1.0 / 60.0;  // seconds of real time per frame
        bool freshData = false;  // empty the data directory first (needs an explicit dataDir)
        bool window = false;     // --window: draw every frame in a desktop window; `screenshot` saves it
        /// --record FILE: write the session (its settings, scenes and input) as a replayable scenario.
        std::filesystem::path record;
    };

    ScenarioRunner(Options options, std::ostream& out);

    /// Plays `script`. Returns the exit status: 0 when every check passed, 1 on a failed check or
    /// action, a parse error (nothing runs then) or a start-up scene that does not load.
    int run(std::string_view script);
    /// Reads the file and plays it.
    int runFile(const std::filesystem::path& file);

    int passed() const { return passed_; }
    int failed() const { return failed_; }

    enum class LineKind { Blank, Command, Error };
    /// Parses one line (comments allowed). Error fills `error`; Blank is an empty or comment line.
    static LineKind parseLine(std::string_view line, int number, ScenarioCommand& out, std::string& error);
    static ScenarioScript parse(std::string_view script);
    /// Commands that may stand at the top, before the start-up scene wakes (settings, seed, ...).
    static bool isLeading(std::string_view verb);

  private:
    struct Spec;
    static const std::vector<Spec>& specs();
    static const Spec* specFor(std::string_view verb);

    void execute(const ScenarioCommand& c);
    void report(const ScenarioCommand& c, bool ok, const std::string& detail);
    void actionFailed(const ScenarioCommand& c, const std::string& detail);
    void step();
    void step(double dt);
    void summary();
    std::string lastLogLine() const;

    void prefSet(const ScenarioCommand& c);
    void prefClear(const ScenarioCommand& c);
    void scene(const ScenarioCommand& c);
    void frames(const ScenarioCommand& c);
    void wait(const ScenarioCommand& c);
    void realwait(const ScenarioCommand& c);
    void set(const ScenarioCommand& c);
    void call(const ScenarioCommand& c);
    void expectActive(const ScenarioCommand& c);
    void expectInactive(const ScenarioCommand& c);
    void expectText(const ScenarioCommand& c);
    void expectScene(const ScenarioCommand& c);
    void expectTimescale(const ScenarioCommand& c);
    void expectField(const ScenarioCommand& c);
    void expectPref(const ScenarioCommand& c);
    void expectNopref(const ScenarioCommand& c);
    void expectLog(const ScenarioCommand& c);
    void expectNolog(const ScenarioCommand& c);
    void expectFile(const ScenarioCommand& c);
    void expectImage(const ScenarioCommand& c);
    /// A log line written since the scenario started matches `pattern` (`*`: any run of characters).
    bool loggedSinceStart(const std::string& pattern) const;
    void screenshot(const ScenarioCommand& c);
    void input(const ScenarioCommand& c);  // tap, press, ... walk to
    // What a recording replays besides input: its header, frame times, the screen, axes, ads.
    void header(const ScenarioCommand& c);
    void frameTime(const ScenarioCommand& c);
    void frame(const ScenarioCommand& c);
    void screenSize(const ScenarioCommand& c);
    void axis(const ScenarioCommand& c);
    void closeAd(const ScenarioCommand& c);
    /// The frame a failed check or action of a recording happened at, for its FAIL line.
    std::string divergence(const std::string& detail) const;

    Options options_;
    std::ostream& out_;
    Engine* engine_ = nullptr;
    FrameCapture* window_ = nullptr;  // the run's window (--window), owned by run()
    Recorder* recorder_ = nullptr;    // --record, owned by run()
    int recordingFormat_ = 0;         // the script's recording header; 0: not a recording
    long long lastMatchedFrame_ = -1; // the frame of the recording's last check that passed
    std::filesystem::path dataDir_;
    std::size_t logStart_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

/// Empties `dir` (creating it when missing); false with `error` when something cannot go.
bool emptyDirectory(const std::filesystem::path& dir, std::string& error);

}  // namespace ovalune
