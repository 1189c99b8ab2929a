// StandingStillBench: what 10,000 colliders that never move cost: an idle frame against an empty
// one, and a 2D point query and a 3D raycast against the physics libraries' own queries over the
// same shapes. Transforms' change stamps let the worlds skip everything that stood still.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletCollisionCommon.h>

#include "bench/BenchSupport.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"

namespace ovalune::bench {
namespace {

constexpr int kColliders = 10000;  // a 100 x 100 grid of unit tiles, 2D and 3D each

glm::vec2 tileAt(int i) { return {static_cast<float>(i % 100) * 1.5f, static_cast<float>(i / 100) * 1.5f}; }

void buildGrid() {
    for (int i = 0; i < kColliders; ++i) {
        GameObject& g = GameObject::create("Tile2D");
        g.transform().setPosition({tileAt(i), 0});
        g.addComponent<BoxCollider2D>().size = {1, 1};
        GameObject& b = GameObject::create("Tile3D");
        b.transform().setPosition({tileAt(i).x, 0, tileAt(i).y});
        b.addComponent<BoxCollider>().size = {1, 1, 1};
    }
}

// Argument 0: an empty scene; 1: the grid of static 2D and 3D colliders, nothing moving.
void BM_IdleFrame(benchmark::State& state) {
    auto engine = makeBenchEngine();
    if (state.range(0)) buildGrid();
    engine->step(kFrameDt);
    engine->step(kFrameDt);
    for (auto _ : state) engine->step(kFrameDt);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->ArgName("colliders");

glm::vec2 probe(std::int64_t n) { return tileAt(static_cast<int>((n * 7919) % kColliders)) + glm::vec2(0.2f); }

void BM_PointQuery2D(benchmark::State& state) {
    auto engine = makeBenchEngine();
    buildGrid();
    engine->step(kFrameDt);
    std::int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Physics2D::overlapPoint(probe(n++)));
}
BENCHMARK(BM_PointQuery2D);

// Box2D alone: the same boxes as static bodies, an AABB query and a point test per fixture.
void BM_PointQueryBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kColliders; ++i) {
        b2BodyDef d;
        d.position.Set(tileAt(i).x, tileAt(i).y);
        world.CreateBody(&d)->CreateFixture(&box, 0);
    }
    struct Hit final : b2QueryCallback {
        b2Vec2 p;
        b2Fixture* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!f->TestPoint(p)) return true;
            found = f;
            return false;
        }
    };
    std::int64_t n = 0;
    for (auto _ : state) {
        glm::vec2 q = probe(n++);
        Hit hit;
        hit.p.Set(q.x, q.y);
        b2AABB aabb;
        aabb.lowerBound = hit.p - b2Vec2(b2_epsilon, b2_epsilon);
        aabb.upperBound = hit.p + b2Vec2(b2_epsilon, b2_epsilon);
        world.QueryAABB(&hit, aabb);
        benchmark::DoNotOptimize(hit.found);
    }
}
BENCHMARK(BM_PointQueryBox2D);

// A ray straight down onto one tile of the 3D grid.
Ray rayAt(std::int64_t n) {
    glm::vec2 p = probe(n);
    return Ray({p.x, 10, p.y}, {0, -1, 0});
}

void BM_Raycast3D(benchmark::State& state) {
    auto engine = makeBenchEngine();
    buildGrid();
    engine->step(kFrameDt);
    std::int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Physics::raycast(rayAt(n++), 100.0f));
}
BENCHMARK(BM_Raycast3D);

// Bullet alone: the same boxes in a collision world, its closest-hit ray test.
void BM_RaycastBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kColliders; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(tileAt(i).x, 0, tileAt(i).y)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }
    world.updateAabbs();
    std::int64_t n = 0;
    for (auto _ : state) {
        Ray r = rayAt(n++);
        btVector3 from(r.origin.x, r.origin.y, r.origin.z), to = from + btVector3(0, -100, 0);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_collisionObject);
    }
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_RaycastBullet);

}  // namespace
}  // namespace ovalune::bench
