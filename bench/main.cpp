// Benchmark runner: runs the engine benchmarks, then prints each figure as a ratio to its baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One line of the figures table: a benchmark (or one of its counters) against its baseline.
struct Figure {
    const char* what;
    // Must equal the full run name, arguments included, as in "BM_IdleFrame/colliders:1". A name
    // that matches no run drops the row without a message.
    const char* measured;  // benchmark name
    const char* baseline;  // benchmark name measured in the same run
    const char* baselineWhat;
    const char* counter;   // nullptr: compare time per iteration; else this counter (MB)
    double limit;          // target on the measured value (ns, or MB for counters); 0: none
    double ratioLimit;     // target on measured / baseline; 0: none
    double growthLimit;    // target on measured - baseline (ns); 0: none
    // Printed as it stands and not derived from the limits, so change the text and the numbers
    // together.
    const char* target;
};

// Rows are filled by position, in the order of the fields above. Time limits are in nanoseconds:
// 50e6 is 50 ms, 5000 is 5 us, and a growth limit of 100 is 0.1 us. A row with all three limits at
// 0 is reported but not judged.
const Figure kFigures[] = {
    {"Update dispatch, 10,000 components (Engine::step)", "BM_EngineStepUpdate", "BM_VirtualUpdateLoop",
     "virtual Update() loop", nullptr, 0, 1.5, 0, "<= 1.5x"},
    {"Scheduler share of a frame, 100,000 routines waiting, none due", "BM_SchedulerFrame/waiting:100000/pacers:0",
     "BM_SchedulerFrame/waiting:100/pacers:0", "same, 100 waiting", nullptr, 5000, 0, 100, "<= 5 us, flat (grows < 0.1 us)"},
    {"Scheduler share of a frame, 100,000 waiting, 10 of them cycling", "BM_SchedulerFrame/waiting:100000/pacers:10",
     "BM_SchedulerFrame/waiting:100/pacers:10", "same, 100 waiting", nullptr, 5000, 0, 0, "<= 5 us + resumes"},
    {"Whole frame (Engine::step), 100,000 routines waiting, none due", "BM_RoutineFrame/waiting:100000/pacers:0",
     "BM_RoutineFrame/waiting:100/pacers:0", "same, 100 waiting", nullptr, 0, 1.5, 0, "flat (<= 1.5x)"},
    {"broadcastMessage by name, 10 children x 3 components", "BM_BroadcastByName", "BM_DirectVirtualCalls30",
     "30 direct virtual calls", nullptr, 1000, 0, 0, "<= 1 us"},
    {"Scene load, 5,000 objects x 3 components", "BM_SceneLoad", "BM_JsonParse", "json::parse of the text",
     nullptr, 50e6, 0, 0, "<= 50 ms"},
    {"Scene load peak heap", "BM_SceneLoad", "BM_JsonParse", "json::parse peak heap", "peak_heap_MB", 0, 0, 0,
     "reported"},
    {"Scene load peak RSS growth (VmHWM)", "BM_SceneLoad", "BM_JsonParse", "json::parse RSS growth", "peak_rss_MB",
     0, 0, 0, "reported"},
    {"2D fixed step with callbacks, 200 colliders (50 moving kinematic tools)", "BM_Physics2DStep",
     "BM_Box2DWorldStep", "b2World::Step of the same bodies", nullptr, 0, 0, 0, "reported"},
    {"Frame of a character moving among 300 static boxes (Engine::step)", "BM_CharacterFrame",
     "BM_CharacterBulletSweeps", "Bullet alone: 1 contact test + 3 capsule sweeps", nullptr, 0, 0, 0, "reported"},
    {"Frame with pointer hit testing over 500 colliders (press/release each frame)", "BM_PointerFrame/pointer:1",
     "BM_PointerFrame/pointer:0", "the same frame, pointer idle", nullptr, 0, 0, 0, "reported"},
    {"Pointer hit test alone, 500 colliders (Physics2D point query)", "BM_Physics2DPointQuery",
     "BM_Box2DPointQuery", "Box2D point query of the same fixtures", nullptr, 0, 0, 0, "reported"},
    {"Idle frame, 10,000 static 2D and 3D colliders (Engine::step)", "BM_IdleFrame/colliders:1",
     "BM_IdleFrame/colliders:0", "the same frame, empty scene", nullptr, 0, 1.5, 0, "<= 1.5x"},
    {"2D point query among 10,000 static colliders (Physics2D::overlapPoint)", "BM_PointQuery2D",
     "BM_PointQueryBox2D", "Box2D AABB query + point test", nullptr, 0, 5, 0, "<= 5x"},
    {"3D raycast among 10,000 static colliders (Physics::raycast)", "BM_Raycast3D", "BM_RaycastBullet",
     "Bullet closest-hit rayTest", nullptr, 0, 5, 0, "<= 5x"},
    {"Main-menu frame, nothing changing (Engine::step)", "BM_MainMenuFrame/menu:1", "BM_MainMenuFrame/menu:0",
     "the same engine, empty scene", nullptr, 0, 2, 0, "<= 2x"},
    {"Save and load the progress file of 1,000 levels", "BM_ProgressSaveLoad", "BM_ProgressFwriteFread",
     "fwrite + fread of the same bytes", nullptr, 0, 0, 0, "reported"},
    {"Interstitial request through 5 networks, the first 4 without fill", "BM_InterstitialFallThrough",
     "BM_InterstitialDirect", "the fifth network's adapter asked directly", nullptr, 0, 0, 0, "reported"},
    {"Home-room frame, level 2 of the game scene, a fruit dragged (Engine::step)", "BM_HomeRoomFrame/drag:1",
     "BM_HomeRoomFrame/drag:0", "the same frame, room idle", nullptr, 0, 0, 0, "reported"},
    {"3D level frame, level 7 of the game scene (the heaviest), the mother walking (Engine::step)", "BM_ChoreLevelFrame/level:7",
     "BM_ChoreLevelFrame/level:0", "an empty scene's frame", nullptr, 100000, 0, 0, "<= 0.1 ms"},
    {"Water ripple wave step, 256 x 256 height field (the CPU pass)", "BM_RippleStepPass", "BM_RippleStepPlainLoop",
     "plain loop over float arrays", nullptr, 0, 0, 0, "reported"},
    {"Water ripple wave step, 256 x 256 height field (the window's GL pass, llvmpipe: the calling thread)", "BM_RippleStepGpu/real_time",
     "BM_RippleStepPlainLoop", "plain loop over float arrays", nullptr, 0, 0, 0, "reported"},
};

// One repetition of one benchmark: CPU time per iteration, always in nanoseconds whatever unit the
// benchmark prints in, and its counters by name.
struct Sample {
    double cpuNs;
    std::map<std::string, double> counters;
};

// Prints as usual and keeps every iteration run, so figures use the median of the repetitions.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    // Keyed by full run name, with one entry per successful repetition. median() reorders the
    // entries, so their order says nothing about when they ran.
    std::map<std::string, std::vector<Sample>> samples;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Aggregate rows (mean, median, deviation) would otherwise be counted as extra
            // repetitions. A run that called SkipWithError is left out too, so a benchmark that
            // fails every time has no samples and its row disappears from the table.
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            Sample s;
            // The adjusted time is per iteration in the run's own unit. Dividing by the unit's
            // multiplier gives seconds, then 1e9 gives nanoseconds: 42 ms is 42 / 1e3 * 1e9 =
            // 42,000,000 ns.
            s.cpuNs = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            for (const auto& [name, c] : r.counters) s.counters[name] = c.value;
            samples[r.benchmark_name()].push_back(std::move(s));
        }
    }

    // Picks the repetition in the middle by CPU time: index 2 of five, and also index 2 of four,
    // the upper of the two middle ones. Its counters come along, so a memory figure is the one
    // from that repetition and not a median of its own. The pointer leads into the stored vector
    // and holds only while no further run is added. Returns nullptr for a name without samples.
    const Sample* median(const std::string& name) {
        auto it = samples.find(name);
        if (it == samples.end() || it->second.empty()) return nullptr;
        std::vector<Sample>& v = it->second;
        std::sort(v.begin(), v.end(), [](const Sample& a, const Sample& b) { return a.cpuNs < b.cpuNs; });
        return &v[v.size() / 2];
    }
};

std::string formatTime(double ns) {
    char buf[64];
    // The unit is chosen before rounding, so 999.7 prints as "1000 ns". A negative difference also
    // lands in this branch and prints in ns.
    if (ns < 1e3)
        std::snprintf(buf, sizeof buf, "%.0f ns", ns);
    else if (ns < 1e6)
        std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    return buf;
}

std::string formatMb(double mb) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f MB", mb);
    return buf;
}

std::string cpuModel() {
    // Where this file does not exist the stream fails to open, the loop never runs and the
    // fallback name is returned.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the space after it. The first matching line decides, although
            // the file repeats it for each logical CPU.
            std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown CPU";
}

// Renders the samples as a markdown table: first the rows of kFigures in their order, then three
// derived rows that have no baseline or target. Call it after the benchmarks have run.
std::string figuresTable(FigureReporter& rep) {
    std::ostringstream out;
    out << "| Figure | Measured | Baseline | Ratio | Target | Result |\n";
    out << "| --- | --- | --- | --- | --- | --- |\n";
    for (const Figure& f : kFigures) {
        const Sample* m = rep.median(f.measured);
        const Sample* b = rep.median(f.baseline);
        if (!m || !b) continue;  // filtered out of this run
        double mv = m->cpuNs, bv = b->cpuNs;
        // A counter row compares the two counters, in MB, in place of the times. If either side
        // lacks the counter the row is skipped; peak_rss_MB, for one, is only set when the
        // resident peak could be reset.
        if (f.counter) {
            auto mi = m->counters.find(f.counter);
            auto bi = b->counters.find(f.counter);
            if (mi == m->counters.end() || bi == b->counters.end()) continue;
            mv = mi->second;
            bv = bi->second;
        }
        // A baseline of zero gives ratio 0, which avoids a division by zero.
        double ratio = bv > 0 ? mv / bv : 0;
        // Each limit left at 0 passes by itself, and all those set must hold. For limit 5000 and
        // growth limit 100, 4,200 ns against 4,150 is met (growth 50), while 4,200 against 4,050
        // is missed (growth 150) although it is under 5,000.
        bool pass = (f.limit <= 0 || mv <= f.limit) && (f.ratioLimit <= 0 || ratio <= f.ratioLimit) &&
                    (f.growthLimit <= 0 || mv - bv < f.growthLimit);
        bool judged = f.limit > 0 || f.ratioLimit > 0 || f.growthLimit > 0;
        std::string note;
        // Only benchmarks that set this counter get the note after their measured value.
        if (auto it = m->counters.find("resumed/frame"); it != m->counters.end()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " (%.3f resumed/frame)", it->second);
            note = buf;
        }
        char ratioText[32];
        std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
        out << "| " << f.what << " | " << (f.counter ? formatMb(mv) : formatTime(mv)) << note << " | "
            << (f.counter ? formatMb(bv) : formatTime(bv)) << " (" << f.baselineWhat << ") | " << ratioText << " | "
            << f.target << " | " << (judged ? (pass ? "met" : "MISSED") : "-") << " |\n";
    }
    // The same frame when the 10,000 components have no Update: what is not dispatch.
    if (const Sample* idle = rep.median("BM_EngineStepIdle"))
        out << "| Frame around the dispatch, 10,000 objects without Update | " << formatTime(idle->cpuNs)
            << " | - | - | - | - |\n";
    // What one resume costs among 100,000 waiting: the frames with resumes less the frames without.
    const Sample* busy = rep.median("BM_SchedulerFrame/waiting:100000/pacers:10");
    const Sample* idle = rep.median("BM_SchedulerFrame/waiting:100000/pacers:0");
    if (busy && idle) {
        auto it = busy->counters.find("resumed/frame");
        // Guards the division below. With 9,000 ns busy, 4,000 ns idle and 10 resumes per frame,
        // one resume costs (9,000 - 4,000) / 10 = 500 ns.
        if (it != busy->counters.end() && it->second > 0)
            out << "| One resumed routine among 100,000 waiting | "
                << formatTime((busy->cpuNs - idle->cpuNs) / it->second) << " | - | - | - | - |\n";
    }
    if (const Sample* e = rep.median("BM_EngineStepEmpty"))
        out << "| Frame overhead, empty Engine::step | " << formatTime(e->cpuNs) << " | - | - | - | - |\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag: --figures_md=PATH also writes the figures table there (markdown).
    std::string mdPath;
    // Keeps the program name in front, where the library expects it, and drops our own flag, which
    // the library would report as unrecognized.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // 13 is the length of "--figures_md=", so the path starts right behind the equals sign.
        if (std::strncmp(argv[i], "--figures_md=", 13) == 0)
            mdPath = argv[i] + 13;
        else
            args.push_back(argv[i]);
    }
    // Defaults that make the figures steadier on a shared machine: five repetitions, run in a
    // random interleaved order so a burst of load elsewhere does not land on one side of a pair.
    auto given = [&](const char* flag) {
        // Compares only the start of each argument, so the flag counts as given whatever value
        // follows it, and the caller's choice wins over the default.
        return std::any_of(args.begin(), args.end(), [&](char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    // Writable arrays, because the argument list holds char* and a string literal is const. Static
    // storage keeps them alive for the whole run.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    // Initialize takes out the flags it knows and lowers n to match, so whatever remains after the
    // program name is unknown and ends the run with 1.
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

    FigureReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The reporter holds its own copies of the samples, so they are still there after Shutdown.
    std::string table = figuresTable(reporter);
    std::ostringstream machine;
    machine << "Machine: " << cpuModel() << ", " << std::thread::hardware_concurrency()
            << " hardware threads; times are CPU time per iteration, median of the repetitions run.\n";
    std::printf("\nFigures (each against its baseline, measured in this run)\n%s\n%s", machine.str().c_str(),
                table.c_str());
    if (!mdPath.empty()) {
        std::ofstream md(mdPath);
        md << machine.str() << "\n" << table;
        // One check at the end also covers a path that could not be opened: the stream is then
        // already failed and the writes do nothing. The table has been printed by this point, so
        // only the file is lost.
        if (!md) {
            std::fprintf(stderr, "could not write %s\n", mdPath.c_str());
            return 1;
        }
    }
    // A missed target shows in the table only; the exit code stays 0.
    return 0;
}
