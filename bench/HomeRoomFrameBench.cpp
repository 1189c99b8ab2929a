// HomeRoomFrameBench: a frame of the game scene playing level 2, the home room's kitchen with every
// tool of the room in it, while a fruit is held and dragged back and forth along the counter,
// against the same frame with the room idle. The held fruit follows the pointer, so its body moves
// through the 2D world each frame and its trigger overlaps are looked for; the rest of the room
// (the mother, the machine, the lamps, the hidden living room and player) stands still.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace ovalune::bench {
namespace {

// Past the level's start: the fade is over and the instruction has typed itself and slid away.
constexpr double kWarmUpSeconds = 7;
constexpr int kSwingFrames = 60;  // one pass of the drag along the counter and back

glm::vec2 screenOf(const GameObject& g) {
    const Collider2D* c = g.getComponent<Collider2D>();
    return glm::vec2(Camera::main()->worldToScreenPoint(c ? c->bounds().center : g.transform().position()));
}

// Argument 1: the apple held and swung between its place and the fridge's side of the counter
// (it never reaches the machine); 0: the same scene and warm-up, the pointer up.
void BM_HomeRoomFrame(benchmark::State& state) {
    const bool dragging = state.range(0) != 0;
    auto engine = makeLevelEngine(2);
    Screen::setSize(1280, 720);
    engine->requestLoad("Game", nullptr);
    for (int i = 0; i < 10 && engine->sceneLoadPending(); ++i) engine->step(kFrameDt);
    for (int i = 0; i < static_cast<int>(kWarmUpSeconds / kFrameDt); ++i) engine->step(kFrameDt);
    GameObject* apple = GameObject::find("/Rooms/HomeRoom/KitchenStaffs/JuiceApple");
    if (engine->activeScene().name() != "Game" || !apple || !Camera::main()) {
        state.SkipWithError("the game scene's home room did not load");
        return;
    }

    const glm::vec2 from = screenOf(*apple), to = from + glm::vec2(260, 0);
    if (dragging) {
        InputSource::pointerMove(from);
        InputSource::pointerButton(0, true);
        engine->step(kFrameDt);
    }
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (dragging) {
            // A triangle wave: out along the counter and back, a frame's step at a time.
            const int phase = static_cast<int>(frame % kSwingFrames);
            const float t = 2.0f * static_cast<float>(std::min(phase, kSwingFrames - phase)) / kSwingFrames;
            InputSource::pointerMove(glm::mix(from, to, t));
        }
        engine->step(kFrameDt);
        ++frame;
    }
    if (dragging && !apple->activeInHierarchy()) state.SkipWithError("the apple went into the machine");
    state.counters["objects"] = static_cast<double>(engine->objectCount());
}
BENCHMARK(BM_HomeRoomFrame)->Arg(0)->Arg(1)->ArgName("drag");

}  // namespace
}  // namespace ovalune::bench
