// UpdateDispatchBench: a frame's Update dispatch over 10,000 components against a bare loop of virtual calls.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/core/ComponentRegistry.h"

namespace ovalune::bench {

/// Only Update is overridden, so the frame puts it in the Update list alone.
class BenchTicker : public Behaviour {
    OVALUNE_COMPONENT(BenchTicker)
public:
    void Update() override { ++ticks; }
    std::uint64_t ticks = 0;
};
OVALUNE_REGISTER_COMPONENT(BenchTicker)

/// The same objects without a per-frame callback: what the frame costs around the dispatch.
class BenchIdle : public Behaviour {
    OVALUNE_COMPONENT(BenchIdle)
};
OVALUNE_REGISTER_COMPONENT(BenchIdle)

namespace {
constexpr int kComponents = 10000;

std::vector<Component*> spawnTickers(Engine& engine, int n) {
    std::vector<Component*> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(&GameObject::create("Ticker").addComponent<BenchTicker>());
    engine.step(kFrameDt);  // Start runs and the tickers join the Update list
    return out;
}

std::uint64_t totalTicks(const std::vector<Component*>& v) {
    std::uint64_t n = 0;
    for (Component* c : v) n += static_cast<BenchTicker*>(c)->ticks;
    return n;
}

void BM_EngineStepUpdate(benchmark::State& state) {
    auto engine = makeBenchEngine();
    std::vector<Component*> tickers = spawnTickers(*engine, kComponents);
    std::uint64_t before = totalTicks(tickers);
    for (auto _ : state) engine->step(kFrameDt);
    if (totalTicks(tickers) - before != static_cast<std::uint64_t>(state.iterations()) * kComponents)
        state.SkipWithError("not every ticker updated once per frame");
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_VirtualUpdateLoop(benchmark::State& state) {
    auto engine = makeBenchEngine();
    std::vector<Component*> tickers = spawnTickers(*engine, kComponents);
    std::uint64_t before = totalTicks(tickers);
    for (auto _ : state) callUpdates(tickers);
    if (totalTicks(tickers) - before != static_cast<std::uint64_t>(state.iterations()) * kComponents)
        state.SkipWithError("the loop missed tickers");
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The frame around the dispatch: 10,000 objects whose component has no Update.
void BM_EngineStepIdle(benchmark::State& state) {
    auto engine = makeBenchEngine();
    for (int i = 0; i < kComponents; ++i) GameObject::create("Idle").addComponent<BenchIdle>();
    engine->step(kFrameDt);
    for (auto _ : state) engine->step(kFrameDt);
}

// What a frame costs with nothing in it.
void BM_EngineStepEmpty(benchmark::State& state) {
    auto engine = makeBenchEngine();
    engine->step(kFrameDt);
    for (auto _ : state) engine->step(kFrameDt);
}
}  // namespace

BENCHMARK(BM_EngineStepUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualUpdateLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStepIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStepEmpty)->Unit(benchmark::kNanosecond);

}  // namespace ovalune::bench
