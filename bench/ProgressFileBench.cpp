// ProgressFileBench: saving and loading the progress file of 1,000 levels, against writing and
// reading the same number of bytes with fwrite/fread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/io/Application.h"
#include "screens/ProgressFile.h"

namespace ovalune::bench {
namespace {

constexpr int kLevels = 1000;

// The static is initialised on the first call only, so both benchmarks share one directory; the
// process id keeps simultaneous runs apart.
std::filesystem::path benchDir() {
    static const std::filesystem::path d = [] {
        auto p = std::filesystem::temp_directory_path() / ("ovalune-bench-progress-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}

// Builds the same data on each call: stars cycle through 0, 1, 2, 3 and the first 700 of the 1,000
// levels are true.
LevelDataNew progress() {
    LevelDataNew d;
    // Sized up front, so the loop can assign by index.
    auto stars = std::make_shared<std::vector<std::int32_t>>(kLevels);
    auto levels = std::make_shared<std::vector<bool>>(kLevels);
    for (int i = 0; i < kLevels; ++i) {
        (*stars)[static_cast<std::size_t>(i)] = i % 4;
        (*levels)[static_cast<std::size_t>(i)] = i < 700;
    }
    d.setStars(stars);
    d.setLevels(levels);
    return d;
}

// Each iteration is one save followed by one load of what was just written, so the time covers the
// pair.
void BM_ProgressSaveLoad(benchmark::State& state) {
    // Must come before the first save, so that the progress file goes to the benchmark's own
    // directory.
    Application::setPersistentDataPath(benchDir().string());
    LevelDataNew d = progress();
    for (auto _ : state) {
        ProgressFile::save(d, LevelDataNew::kClassName);
        ProgressFile::Loaded l = ProgressFile::load(LevelDataNew::kClassName);
        benchmark::DoNotOptimize(l.data);
    }
    // Encoded once more after the timed loop, just to report the size next to the plain
    // benchmark's.
    state.counters["bytes"] = static_cast<double>(ProgressFile::encode(d, LevelDataNew::kClassName).size());
}
BENCHMARK(BM_ProgressSaveLoad);

// The same bytes through stdio: open, write, close, open, read, close (no fsync, no rename).
void BM_ProgressFwriteFread(benchmark::State& state) {
    // Encoding happens once, before timing, so the loop measures file traffic alone.
    std::string bytes = ProgressFile::encode(progress(), LevelDataNew::kClassName);
    std::string path = (benchDir() / "plain.dat").string();
    // Allocated at full size beforehand, so fread fills existing memory and the loop allocates no
    // buffer of its own.
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing flushes stdio's buffer, without which the read below could find fewer bytes.
        std::fclose(f);
        f = std::fopen(path.c_str(), "rb");
        std::size_t n = std::fread(back.data(), 1, back.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ProgressFwriteFread);

}  // namespace
}  // namespace ovalune::bench
