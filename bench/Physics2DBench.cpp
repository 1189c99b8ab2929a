// Physics2DBench: one fixed step of a care room's 2D contacts (200 colliders, 50 of them kinematic
// tools on the move) through the engine, against b2World::Step of the same bodies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <optional>

#include "bench/BenchSupport.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace ovalune::bench {

namespace {

// 1 ground + 49 trigger areas + 100 resting crates + 50 tools = 200 colliders.
constexpr int kAreas = 49;
// Spaced 0.6 apart and 0.5 wide, the crates leave gaps of 0.1, so each starts out touching only
// the ground.
constexpr int kCrates = 100;
constexpr int kTools = 50;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 100;

// The ground is 1 high and centred at -0.5, so its top lies at y = 0, where the crates' undersides
// start (0.25 - 0.25).
glm::vec2 groundAt() { return {30, -0.5f}; }
// Centred on x = 30, a width of 80 covers -10 to 70; the last crate stands at 0.6 * 99 = 59.4.
glm::vec2 groundSize() { return {80, 1}; }
glm::vec2 areaAt(int i) { return {1.2f * static_cast<float>(i), 3}; }
glm::vec2 crateAt(int i) { return {0.6f * static_cast<float>(i), 0.25f}; }
/// Each tool sweeps back and forth over a few trigger areas, as a dragged tool does.
glm::vec2 toolAt(int i, std::int64_t step) {
    // The position depends on the step number alone, so both benchmarks drive their tools along
    // the same path.
    float t = static_cast<float>(step) * kStep;
    // The 0.7 phase per tool keeps them from turning together; a swing of 2.5 either way crosses
    // areas 1.2 apart.
    return {1.2f * static_cast<float>(i) + 2.5f * std::sin(3 * t + 0.7f * static_cast<float>(i)), 3};
}

/// Counts what the trigger areas hear, to check the steps did the work.
class BenchAreaCounter : public Behaviour {
    OVALUNE_COMPONENT(BenchAreaCounter)
public:
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
    std::int64_t enters = 0, exits = 0;
};

// Times the tool moves plus the physics step alone: after one whole engine frame the system is
// stepped directly, so the rest of the frame stays out of the figure.
void BM_Physics2DStep(benchmark::State& state) {
    auto engine = makeBenchEngine();
    auto box = [](const char* name, glm::vec2 at, glm::vec2 size, bool trigger, std::optional<RigidbodyType2D> type) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition({at, 0});
        // With nullopt the object gets a collider and no Rigidbody2D, as the ground and the areas
        // do.
        if (type) g.addComponent<Rigidbody2D>().bodyType = *type;
        BoxCollider2D& c = g.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return &g;
    };
    box("Ground", groundAt(), groundSize(), false, std::nullopt);
    std::vector<BenchAreaCounter*> areas;
    for (int i = 0; i < kAreas; ++i)
        areas.push_back(&box("Area", areaAt(i), {1, 1}, true, std::nullopt)->addComponent<BenchAreaCounter>());
    for (int i = 0; i < kCrates; ++i) box("Crate", crateAt(i), {0.5f, 0.5f}, false, RigidbodyType2D::Dynamic);
    std::vector<Transform*> tools;
    for (int i = 0; i < kTools; ++i) {
        GameObject* g = box("Tool", toolAt(i, 0), {0.8f, 0.8f}, false, RigidbodyType2D::Kinematic);
        g->getComponent<Rigidbody2D>()->gravityScale = 0;
        tools.push_back(&g->transform());
    }
    engine->step(kFrameDt);
    Physics2DSystem& physics = *Physics2DSystem::current();
    std::int64_t step = 0;
    auto advance = [&] {
        ++step;
        for (int i = 0; i < kTools; ++i) tools[i]->setPosition({toolAt(i, step), 0});
        physics.step(kStep);
    };
    // 100 steps of 0.02 s give two simulated seconds, untimed, for the crates to come to rest.
    for (int i = 0; i < kSettleSteps; ++i) advance();
    std::int64_t enters = 0;
    // Subtracting the counts so far and adding the final ones leaves the timed enters: 40 before
    // and 65 after give 25.
    for (BenchAreaCounter* a : areas) enters -= a->enters;
    for (auto _ : state) advance();
    for (BenchAreaCounter* a : areas) enters += a->enters;
    // Runs of 50 steps or fewer, one simulated second, are exempt, as so short a run may see no
    // enter.
    if (state.iterations() > 50 && enters == 0) state.SkipWithError("the tools never entered an area");
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
}

void BM_Box2DWorldStep(benchmark::State& state) {
    // The same bodies and settings as the engine's world (no sleeping), stepped bare.
    b2World world(b2Vec2(0, -9.81f));
    world.SetAllowSleeping(false);
    auto box = [&](glm::vec2 at, glm::vec2 size, bool trigger, b2BodyType type) {
        b2BodyDef d;
        d.type = type;
        d.position.Set(at.x, at.y);
        if (type == b2_kinematicBody) d.gravityScale = 0;
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape s;
        // SetAsBox takes half extents, hence the halving of full sizes.
        s.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef f;
        f.shape = &s;
        f.density = 1;
        f.friction = 0.4f;
        f.isSensor = trigger;
        b->CreateFixture(&f);
        return b;
    };
    box(groundAt(), groundSize(), false, b2_staticBody);
    for (int i = 0; i < kAreas; ++i) box(areaAt(i), {1, 1}, true, b2_staticBody);
    for (int i = 0; i < kCrates; ++i) {
        b2Body* b = box(crateAt(i), {0.5f, 0.5f}, false, b2_dynamicBody);
        b2MassData m;
        b->GetMassData(&m);
        // Inertia must be scaled before the mass is overwritten: a 0.5 crate of density 1 has mass
        // 0.25, so its inertia grows fourfold.
        m.I /= m.mass;  // 1 kg, as the engine's default mass
        m.mass = 1;
        b->SetMassData(&m);
    }
    std::vector<b2Body*> tools;
    for (int i = 0; i < kTools; ++i) tools.push_back(box(toolAt(i, 0), {0.8f, 0.8f}, false, b2_kinematicBody));
    std::int64_t step = 0;
    auto advance = [&] {
        ++step;
        for (int i = 0; i < kTools; ++i) {
            glm::vec2 p = toolAt(i, step);
            // SetTransform places the body outright and gives it no velocity, so the path stays
            // exactly toolAt's.
            tools[i]->SetTransform(b2Vec2(p.x, p.y), 0);
        }
        world.Step(kStep, 8, 3);
    };
    for (int i = 0; i < kSettleSteps; ++i) advance();
    for (auto _ : state) advance();
    // Box2D makes a contact only if one of the bodies is dynamic, so the tools over the static
    // areas add nothing here.
    state.counters["contacts"] = world.GetContactCount();
}

}  // namespace

BENCHMARK(BM_Physics2DStep);
BENCHMARK(BM_Box2DWorldStep);

}  // namespace ovalune::bench
