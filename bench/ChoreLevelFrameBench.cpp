// ChoreLevelFrameBench: a frame of a 3D chore level's game logic, headless: the game scene playing
// that level (the whole world around the house, the level's spots, the HUD) with the mother
// walking a slow circle by her movement inputs, against an empty scene's frame in the same run.
// The level's clock is wound back now and then, so it never runs out during the timing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/packages/VirtualInput.h"
#include "engine/render/Screen.h"
#include "level/GamePlay.h"

namespace ovalune::bench {
namespace {

// Past the level's start: the intro camera, the fade and the instruction panel are over.
constexpr double kWarmUpSeconds = 6;
constexpr int kCircleFrames = 240;     // one turn of the mother's circle, 4 s
constexpr int kRewindFrames = 60 * 30;  // wind the clock back every 30 s of play

// The clock of the running level, through its field list (it is private to GamePlay).
float* levelClock() {
    GamePlay* gp = GamePlay::instance.get();
    if (!gp) return nullptr;
    FieldLookup f("interval");
    gp->fields(f);
    return static_cast<float*>(f.value);
}

// Argument: the level played (0: an empty scene on the same engine set-up, the baseline).
void BM_ChoreLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto engine = makeLevelEngine(level);
    Screen::setSize(1280, 720);
    if (level > 0) {
        engine->requestLoad("Game", nullptr);
        for (int i = 0; i < 10 && engine->sceneLoadPending(); ++i) engine->step(kFrameDt);
        for (int i = 0; i < static_cast<int>(kWarmUpSeconds / kFrameDt); ++i) engine->step(kFrameDt);
        GameObject* mother = GameObject::find("/3DScene/Mother");
        if (engine->activeScene().name() != "Game" || !mother || !mother->activeInHierarchy() || !levelClock()) {
            state.SkipWithError("the game scene's 3D level did not start with the mother in it");
            return;
        }
    } else {
        for (int i = 0; i < 10; ++i) engine->step(kFrameDt);
    }
    GameObject* mother = GameObject::find("/3DScene/Mother");
    glm::vec3 last = mother ? mother->transform().position() : glm::vec3(0);
    double walked = 0;  // metres
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (level > 0) {
            // A slow circle: the movement inputs turn a full round every kCircleFrames frames.
            const float a = 6.2831853f * static_cast<float>(frame % kCircleFrames) / kCircleFrames;
            VirtualInput::setAxis("Horizontal", std::sin(a));
            VirtualInput::setAxis("Vertical", std::cos(a));
            if (frame % kRewindFrames == 0)
                if (float* clock = levelClock()) *clock = 150;
        }
        engine->step(kFrameDt);
        ++frame;
        if (mother) {
            const glm::vec3 now = mother->transform().position();
            walked += glm::length(now - last);
            last = now;
        }
    }
    if (level > 0) {
        VirtualInput::setAxis("Horizontal", 0);
        VirtualInput::setAxis("Vertical", 0);
        GamePlay* gp = GamePlay::instance.get();
        for (GameObject* panel : {gp ? gp->pnlFailed.get() : nullptr, gp ? gp->pnlLevelUp.get() : nullptr})
            if (panel && panel->activeInHierarchy()) state.SkipWithError("the level ended during the timing");
        // She walks at her own pace whatever the inputs' direction; standing still would time an idle frame.
        if (frame > 0 && walked / (static_cast<double>(frame) * kFrameDt) < 0.5)
            state.SkipWithError("the mother did not walk");
        state.counters["walked_m_per_s"] = walked / (static_cast<double>(frame) * kFrameDt);
    }
    state.counters["objects"] = static_cast<double>(engine->objectCount());
}
// Every 3D level but the chase (its baby ends the level within the timing): which is the
// heaviest changes with the content around the mother's start.
BENCHMARK(BM_ChoreLevelFrame)
    ->Arg(0)
    ->Args({1})->Args({3})->Args({5})->Args({7})->Args({9})->Args({11})->Args({13})->Args({15})->Args({17})
    ->Args({19})->Args({20})->Args({21})->Args({22})->Args({23})->Args({25})->Args({26})
    ->ArgName("level");

}  // namespace
}  // namespace ovalune::bench
