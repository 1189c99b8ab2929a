// MainMenuFrameBench: a frame of the main menu with nothing changing, against an empty scene's
// frame in the same run. The menu's canvases, texts and buttons stand still, so layout and
// lookups should cost next to nothing once the first frames have run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

namespace ovalune::bench {
namespace {

constexpr int kWarmUpFrames = 10;

// Argument 0: an empty scene on the same engine set-up; 1: the MainMenu scene from the content.
void BM_MainMenuFrame(benchmark::State& state) {
    auto engine = makeContentEngine();
    if (state.range(0)) {
        engine->requestLoad("MainMenu", nullptr);
        for (int i = 0; i < kWarmUpFrames && engine->sceneLoadPending(); ++i) engine->step(kFrameDt);
        if (engine->activeScene().name() != "MainMenu") {
            state.SkipWithError("MainMenu scene did not load");
            return;
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine->step(kFrameDt);
    for (auto _ : state) engine->step(kFrameDt);
    state.counters["objects"] = static_cast<double>(engine->objectCount());
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->ArgName("menu");

}  // namespace
}  // namespace ovalune::bench
