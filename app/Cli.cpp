// Cli: the ovalune command line: the game in its window, and scenario runs (headless or watched).
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "app/Recorder.h"
#include "app/ScenarioRunner.h"
#include "app/window/GameWindow.h"
#include "engine/core/Engine.h"

// Where an installed game's content lies, seen from its executable's folder (set by the build
// from the install directories).
#ifndef OVALUNE_CONTENT_FROM_BIN
#define OVALUNE_CONTENT_FROM_BIN "../share/ovalune"
#endif

namespace ovalune {

namespace fs = std::filesystem;

namespace {

// Parses the command line, settles which content folder to use, and then starts either the game
// window or a scenario run. runCli hands the given folder to resolveContent, which searches
// through findContentDir and overwrites the folder only on success. A folder counts as content
// when it holds build.json as a regular file. Usage errors return 2 before the content search
// starts, and a failed search returns 1 before any game or scenario starts.
bool holdsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec);
}

// The content folder named by a build tree's marker file; empty when there is none.
fs::path markedContent(const fs::path& exeDir) {
    std::ifstream in(exeDir / kContentMarker);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A marker whose first line is blank counts as no marker, so the search goes on to the
    // installed location.
    if (line.empty()) return {};
    fs::path p(line);
    // A relative line is joined to the executable's folder: /b/bin with ../data gives
    // /b/bin/../data, which findContentDir later normalises to /b/data.
    return p.is_absolute() ? p : exeDir / p;
}

// The content folder the game plays, or one message naming where it looked (and false).
bool resolveContent(fs::path& dir, const char* argv0, std::ostream& err) {
    ContentSearch s = findContentDir(dir, executableDir(argv0), OVALUNE_CONTENT_FROM_BIN);
    if (!s.found.empty()) {
        dir = s.found;
        return true;
    }
    std::string places;
    for (const fs::path& p : s.looked) places += (places.empty() ? "" : ", ") + p.string();
    // dir still holds the caller's value here, because only success writes it; that tells a wrong
    // --content-dir from a failed default search.
    if (!dir.empty())
        err << "ovalune: no game content in " << places << " (it has no build.json); give --content-dir "
            << "the folder that holds the game's build.json\n";
    else
        err << "ovalune: cannot find the game's content (looked in " << places
            << "); reinstall the game, or give --content-dir the folder that holds its build.json\n";
    return false;
}

}  // namespace

ContentSearch findContentDir(const fs::path& explicitDir, const fs::path& exeDir, const fs::path& installRelative) {
    ContentSearch s;
    auto tryDir = [&](const fs::path& dir) {
        fs::path p = fs::absolute(dir).lexically_normal();
        // Normalising /a/b/ keeps the last separator, which leaves an empty filename; the parent
        // path is then /a/b.
        if (!p.empty() && p.filename().empty()) p = p.parent_path();  // no trailing separator
        s.looked.push_back(p);
        if (holdsContent(p)) s.found = p;
        return !s.found.empty();
    };
    if (!explicitDir.empty()) {
        // The result needs no test, as an empty found already means failure. No other folder is
        // tried, so a mistyped --content-dir is reported instead of other content being played.
        tryDir(explicitDir);
        return s;
    }
    // A marker that names a folder without build.json does not end the search; that folder stays
    // in looked for the message.
    if (fs::path marked = markedContent(exeDir); !marked.empty() && tryDir(marked)) return s;
    tryDir(exeDir / installRelative);
    return s;
}

fs::path executableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the path comes from argv0, taken from the current directory when it
    // is relative; a null argv0 becomes empty text.
    if (ec || exe.empty()) exe = fs::absolute(argv0 ? argv0 : "", ec);
    return exe.parent_path();
}

int runCli(int argc, char** argv) {
    CLI::App app{"ovalune: a game about the daily life of an expecting mother and her family"};
    // Zero subcommands must be allowed, since the plain command opens the game window.
    app.require_subcommand(0, 1);

    std::string dataDir;
    std::vector<std::string> sets;
    app.add_option("--data-dir", dataDir, "Directory of the settings store, progress and screenshots")
        ->type_name("DIR");
    app.add_option("--set", sets, "Override one configuration value (repeatable)")->type_name("KEY=VALUE");
    // The game window (no subcommand).
    PlayOptions play;
    app.add_flag("--fullscreen", play.fullscreen, "Start in full screen (F11 toggles)");
    app.add_option("--scene", play.scene, "Go to this scene once the start-up scene has started")->type_name("NAME");
    app.add_option("--content-dir", play.contentDir, "Content folder to play instead of the game's own")
        ->type_name("DIR");
    app.add_option("--bench-frames", play.benchFrames,
                   "Run N frames without a frame cap, print frames per second, time to the first frame and memory")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    fs::path playRecord;
    app.add_option("--record", playRecord, "Write the session as a scenario that replays it")->type_name("FILE");

    CLI::App* run = app.add_subcommand("run", "Play a scenario file");
    bool headless = false;
    bool freshData = false;
    std::string script;
    std::string runDataDir;
    fs::path contentDir;
    std::vector<std::string> runSets;
    // Taking the default from Engine::Options keeps a run without --seed on the engine's own seed.
    std::uint32_t seed = Engine::Options{}.seed;
    double dt = 1.0 / 60.0;
    bool window = false;
    CLI::Option* headlessFlag = run->add_flag("--headless", headless, "Run without a window");
    run->add_flag("--window", window, "Draw every frame in a desktop window; screenshot NAME writes NAME.png")
        ->excludes(headlessFlag);
    run->add_option("--script", script, "The scenario file")
        ->required()
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    run->add_option("--data-dir", runDataDir, "Directory of the settings store, progress and screenshots")
        ->type_name("DIR");
    run->add_option("--seed", seed, "Seed of the shared random generator")->type_name("N");
    run->add_option("--dt", dt, "Real time per frame in seconds (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0))
        ->type_name("SECONDS");
    run->add_option("--set", runSets, "Override one configuration value (repeatable)")
        ->type_name("KEY=VALUE");
    run->add_flag("--fresh-data", freshData, "Empty the data directory before the run (needs --data-dir)");
    run->add_option("--content-dir", contentDir, "Content folder to play instead of the game's own")
        ->type_name("DIR");
    fs::path record;
    run->add_option("--record", record, "Write the session as a scenario that replays it")->type_name("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives as a ParseError, with exit code 0; every other code from
        // the parser becomes 2, the usage status.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (!run->parsed()) {
        play.dataDir = dataDir;
        play.configOverrides = sets;
        if (!resolveContent(play.contentDir, argc > 0 ? argv[0] : nullptr, std::cerr)) return 1;
        if (playRecord.empty()) return playGame(play, std::cout, std::cerr);
        std::string error;
        std::unique_ptr<Recorder> recorder = Recorder::open(playRecord, error);
        if (!recorder) {
            std::cerr << "ovalune: " << error << "\n";
            return 1;
        }
        WindowRecorder watch(*recorder, play.seed);
        // The observer is a plain pointer to a local, so watch and the recorder must both live
        // until playGame returns.
        play.observer = &watch;
        int status = playGame(play, std::cout, std::cerr);
        recorder->finish();
        std::cout << "Recorded " << recorder->framesRecorded() << " frames in " << playRecord.string()
                  << "; replay: ovalune run --headless --script " << playRecord.string()
                  << " --data-dir DIR --fresh-data" << std::endl;
        return status;
    }
    if (!headless && !window) {
        std::cerr << "ovalune run: add --headless to run without a window, or --window to watch the run\n";
        return 2;
    }
    // The --data-dir after run wins over the one before it: with --data-dir A run --data-dir B the
    // run uses B. The --fresh-data test below must follow this merge, so that either place
    // satisfies it.
    if (!runDataDir.empty()) dataDir = runDataDir;
    if (freshData && dataDir.empty()) {
        std::cerr << "ovalune run: --fresh-data empties the data directory, so it needs an explicit "
                     "--data-dir DIR\n";
        return 2;
    }
    // Overrides given before run stay ahead of those given after it.
    sets.insert(sets.end(), runSets.begin(), runSets.end());
    if (!resolveContent(contentDir, argc > 0 ? argv[0] : nullptr, std::cerr)) return 1;

    ScenarioRunner::Options o;
    o.dataDir = dataDir;
    o.contentDir = contentDir;
    o.configOverrides = sets;
    o.seed = seed;
    o.dt = dt;
    o.freshData = freshData;
    o.window = window;
    o.record = record;
    ScenarioRunner runner(o, std::cout);
    return runner.runFile(script);
}

}  // namespace ovalune
