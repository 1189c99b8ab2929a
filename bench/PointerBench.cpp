// PointerBench: one frame of pointer hit testing over 500 sprite colliders (a press held and
// dragged across them, as in a care room), against Box2D's own point query of the same fixtures.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/BenchSupport.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune::bench {
namespace {

constexpr int kColliders = 500;  // a 25 x 20 grid of overlapping 0.6-unit tiles

glm::vec2 tileAt(int i) { return {-6.0f + 0.5f * static_cast<float>(i % 25), -4.5f + 0.45f * static_cast<float>(i / 25)}; }

class BenchPressCounter : public Behaviour {
    OVALUNE_COMPONENT(BenchPressCounter)
public:
    void OnMouseDown() override { ++presses; }
    std::int64_t presses = 0;
};

// Each frame the pointer moves to the next screen point and is pressed or released, so every
// frame hit-tests the whole grid. With argument 0 the pointer stays still and up: the same frame
// without hit testing, the baseline that isolates what the pointer costs.
void BM_PointerFrame(benchmark::State& state) {
    const bool pointer = state.range(0) != 0;
    auto engine = makeBenchEngine();
    Screen::setSize(1280, 720);
    GameObject& cam = GameObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    Camera& c = cam.addComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 5;
    std::vector<BenchPressCounter*> counters;
    for (int i = 0; i < kColliders; ++i) {
        GameObject& g = GameObject::create("Tile");
        g.transform().setPosition({tileAt(i), 0});
        g.addComponent<SpriteRenderer>().sortingOrder = i % 7;
        g.addComponent<BoxCollider2D>().size = {0.6f, 0.6f};
        counters.push_back(&g.addComponent<BenchPressCounter>());
    }
    engine->step(kFrameDt);
    std::int64_t frame = 0;
    for (auto _ : state) {
        float x = static_cast<float>((frame * 37) % 1280), y = static_cast<float>((frame * 23) % 720);
        if (pointer) {
            InputSource::pointerMove({x, y});
            InputSource::pointerButton(0, frame % 2 == 0);
        }
        engine->step(kFrameDt);
        ++frame;
    }
    std::int64_t presses = 0;
    for (auto* p : counters) presses += p->presses;
    state.counters["presses/frame"] = frame ? static_cast<double>(presses) / static_cast<double>(frame) : 0;
}
BENCHMARK(BM_PointerFrame)->ArgName("pointer")->Arg(1)->Arg(0);

// The engine's own point query over the same grid (what the pointer asks for each press).
void BM_Physics2DPointQuery(benchmark::State& state) {
    auto engine = makeBenchEngine();
    for (int i = 0; i < kColliders; ++i) {
        GameObject& g = GameObject::create("Tile");
        g.transform().setPosition({tileAt(i), 0});
        g.addComponent<BoxCollider2D>().size = {0.6f, 0.6f};
    }
    engine->step(kFrameDt);
    std::int64_t frame = 0, hits = 0;
    for (auto _ : state) {
        float x = static_cast<float>((frame * 37) % 1280), y = static_cast<float>((frame * 23) % 720);
        hits += static_cast<std::int64_t>(Physics2D::overlapPointAll({(x - 640) / 72.0f, (y - 360) / 72.0f}).size());
        ++frame;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Physics2DPointQuery);

class FirstHit : public b2QueryCallback {
public:
    explicit FirstHit(b2Vec2 p) : point(p) {}
    bool ReportFixture(b2Fixture* f) override {
        if (f->TestPoint(point)) ++hits;
        return true;  // all fixtures under the point, as the pointer must sort them
    }
    b2Vec2 point;
    int hits = 0;
};

// The same 500 boxes in a bare b2World, one AABB point query with exact tests per frame.
void BM_Box2DPointQuery(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    for (int i = 0; i < kColliders; ++i) {
        b2BodyDef bd;
        bd.position.Set(tileAt(i).x, tileAt(i).y);
        b2Body* b = world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.3f, 0.3f);
        b->CreateFixture(&box, 0);
    }
    world.Step(0.02f, 8, 3);
    std::int64_t frame = 0, hits = 0;
    for (auto _ : state) {
        float x = static_cast<float>((frame * 37) % 1280), y = static_cast<float>((frame * 23) % 720);
        // The camera's mapping: 10 units of height over 720 pixels, centred.
        b2Vec2 p((x - 640) / 72.0f, (y - 360) / 72.0f);
        FirstHit q(p);
        b2AABB box;
        box.lowerBound = p - b2Vec2(0.001f, 0.001f);
        box.upperBound = p + b2Vec2(0.001f, 0.001f);
        world.QueryAABB(&q, box);
        hits += q.hits;
        ++frame;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Box2DPointQuery);

}  // namespace
}  // namespace ovalune::bench
