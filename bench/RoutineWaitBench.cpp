// RoutineWaitBench: the cost of a frame while many routines wait on timers, few of them due.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/core/ComponentRegistry.h"

namespace ovalune::bench {

/// Each routine naps its own number of seconds, over and over, so the number waiting stays put.
class BenchSleeper : public Behaviour {
    OVALUNE_COMPONENT(BenchSleeper)
public:
    Routine nap(double seconds) {
        for (;;) {
            co_await ovalune::seconds(seconds);
            ++wakes;
        }
    }
    std::uint64_t wakes = 0;
};
OVALUNE_REGISTER_COMPONENT(BenchSleeper)

namespace {
constexpr int kOwners = 100;
constexpr double kLongNap = 1e7;

// range(0) routines wait; the first range(1) of them nap 0.1 s, 0.2 s, ... and keep a steady
// trickle of resumes, the same whatever the total; the rest nap a distinct number of seconds
// beyond any run's length. So two sizes compare frames that resume the same routines and differ
// only in how many wait.
template <class Frame>
void runWaiting(benchmark::State& state, Frame frame) {
    const int n = static_cast<int>(state.range(0));
    const int pacers = static_cast<int>(state.range(1));
    auto engine = makeBenchEngine();
    std::vector<BenchSleeper*> owners;
    for (int i = 0; i < kOwners; ++i) owners.push_back(&GameObject::create("Sleeper").addComponent<BenchSleeper>());
    for (int i = 0; i < n; ++i) {
        BenchSleeper* s = owners[i % kOwners];
        s->startRoutine(s->nap(i < pacers ? 0.1 * (i + 1) : kLongNap + i));
    }
    engine->step(kFrameDt);
    if (engine->routines().count() != static_cast<std::size_t>(n)) state.SkipWithError("routines did not start");

    auto wakes = [&] {
        std::uint64_t w = 0;
        for (BenchSleeper* s : owners) w += s->wakes;
        return w;
    };
    std::uint64_t before = wakes();
    for (auto _ : state) frame(*engine);
    state.counters["resumed/frame"] =
        benchmark::Counter(static_cast<double>(wakes() - before), benchmark::Counter::kAvgIterations);
    state.counters["routines"] = static_cast<double>(engine->routines().count());
}

// The whole frame, systems and all.
void BM_RoutineFrame(benchmark::State& state) {
    runWaiting(state, [](Engine& e) { e.step(kFrameDt); });
}

// The scheduler's share of a frame alone: its clock sample and its two phases, driven the way
// Engine::step drives them (the engine is not stepped again afterwards).
void BM_SchedulerFrame(benchmark::State& state) {
    std::int64_t frame = 0;
    double time = 0;
    runWaiting(state, [&](Engine& e) {
        if (frame == 0) {
            frame = e.time().frameCount;
            time = e.time().time;
        }
        ++frame;
        time += kFrameDt;
        RoutineScheduler& s = e.routines();
        s.beginFrame(frame, time, time);
        s.runFrame(frame, time, time);
        s.runEndOfFrame(frame);
    });
}
}  // namespace

void waitingArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"waiting", "pacers"})->Args({100, 0})->Args({100000, 0})->Args({100, 10})->Args({100000, 10});
    b->Unit(benchmark::kNanosecond);
}
BENCHMARK(BM_SchedulerFrame)->Apply(waitingArgs);
BENCHMARK(BM_RoutineFrame)->Apply(waitingArgs);

}  // namespace ovalune::bench
