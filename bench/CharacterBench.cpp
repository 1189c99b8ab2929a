// CharacterBench: one frame of the mother walking among 300 static boxes (Engine::step with her
// CharacterController::Move, the fixed step's sync and pairs included), against Bullet alone doing
// the least such a move needs: one contact test and three capsule sweeps in the same world.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"

namespace ovalune::bench {

namespace {

// A floor and 299 crates on a 23 x 13 grid, 2.5 apart, with gaps a character fits through.
constexpr int kBoxes = 300;
constexpr int kColumns = 23;
constexpr float kSpacing = 2.5f;
constexpr float kSpeed = 3;  // units/s
// The floor is 1 thick and centred at -0.5, so its top lies at y = 0. Crates 1.5 high and centred
// at 0.75 stand exactly on it.
const glm::vec3 kFloorAt(0, -0.5f, 0), kFloorSize(80, 1, 80);
const glm::vec3 kCrateSize(1, 1.5f, 1);
constexpr float kRadius = 0.5f, kHeight = 2, kSkin = 0.08f;

// Centres the grid near the origin and shifts odd columns by 0.6 so that the rows are not straight
// lanes. For i = 24, row and column are both 1: x = (1 - 11.5) * 2.5 = -26.25 and z = (1 - 6.5) *
// 2.5 + 0.6 = -13.15.
glm::vec3 crateAt(int i) {
    int row = i / kColumns, col = i % kColumns;
    return {(static_cast<float>(col) - kColumns / 2.0f) * kSpacing, 0.75f,
            (static_cast<float>(row) - 6.5f) * kSpacing + (col % 2 ? 0.6f : 0.0f)};
}
/// She walks after a point going round a wide circle, running into crates and sliding past them.
glm::vec3 heading(double t, glm::vec3 at) {
    // At radius 10 and 0.3 rad/s the point moves at 3 units/s, the same as kSpeed, and takes about
    // 21 s for a round.
    glm::vec3 target(static_cast<float>(10 * std::cos(0.3 * t)), 0, static_cast<float>(10 * std::sin(0.3 * t)));
    glm::vec3 d(target.x - at.x, 0, target.z - at.z);
    // Normalizing a zero vector would give NaN and spoil the position for good, so on top of the
    // target she stands still.
    return glm::length(d) > 1e-3f ? glm::normalize(d) : glm::vec3(0);
}

class BenchWalker : public Behaviour {
    OVALUNE_COMPONENT(BenchWalker)
public:
    // Must be set before the first step, since Update() uses it without a test.
    CharacterController* cc = nullptr;
    glm::vec3 fall{0};
    std::int64_t moves = 0, sideHits = 0;
    void Update() override {
        float dt = Time::deltaTime();
        // On the ground a steady 1 unit/s downward keeps her pressed to the floor, so that the
        // next move finds it again. In the air, gravity adds up frame by frame.
        fall = cc->isGrounded() ? glm::vec3(0, -1, 0) : fall + glm::vec3(0, -9.81f, 0) * dt;
        glm::vec3 dir = heading(Time::timeAsDouble(), transform().position());
        CollisionFlags f = cc->Move(dir * kSpeed * dt + fall * dt);
        ++moves;
        // Adds at most one per move, however many crates she touches.
        sideHits += any(f & CollisionFlags::Sides);
    }
};

void BM_CharacterFrame(benchmark::State& state) {
    auto engine = makeBenchEngine();
    auto box = [](glm::vec3 at, glm::vec3 size) {
        GameObject& g = GameObject::create("Crate");
        g.transform().setPosition(at);
        g.addComponent<BoxCollider>().size = size;
    };
    box(kFloorAt, kFloorSize);
    // Starts at 1 because the floor is one of the 300 boxes, so crateAt() gets 0 to 298.
    for (int i = 1; i < kBoxes; ++i) box(crateAt(i - 1), kCrateSize);
    GameObject& mother = GameObject::create("Mother");
    mother.transform().setPosition({1.25f, kHeight / 2 + kSkin, 1.25f});
    auto& cc = mother.addComponent<CharacterController>();
    cc.radius = kRadius;
    cc.height = kHeight;
    cc.skinWidth = kSkin;
    auto& walker = mother.addComponent<BenchWalker>();
    walker.cc = &cc;
    for (int i = 0; i < 60; ++i) engine->step(kFrameDt);  // settle on the floor
    // Taken after the settling frames, so that the ratio below covers only timed moves.
    std::int64_t moves0 = walker.moves, hits0 = walker.sideHits;
    for (auto _ : state) engine->step(kFrameDt);
    std::int64_t moves = walker.moves - moves0;
    state.counters["wall_hits_per_move"] = moves ? static_cast<double>(walker.sideHits - hits0) / moves : 0;
    if (!cc.isGrounded()) state.SkipWithError("the character left the floor");
}
BENCHMARK(BM_CharacterFrame);

// The same world in Bullet alone, and the same capsule doing a move's minimum of queries.
void BM_CharacterBulletSweeps(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto box = [&](glm::vec3 at, glm::vec3 size) {
        // Bullet takes half extents, hence the factor 0.5.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        shapes.back()->setMargin(0);
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        // Static boxes are masked out against each other, so the broadphase does not pair
        // neighbouring boxes.
        world.addCollisionObject(objects.back().get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    };
    box(kFloorAt, kFloorSize);
    for (int i = 1; i < kBoxes; ++i) box(crateAt(i - 1), kCrateSize);
    // Bullet's capsule height is the distance between the two sphere centres: 2 - 2 * 0.5 = 1.
    // With radius 0.58 the whole shape is 2.16 high, the character's height plus the skin at both
    // ends.
    btCapsuleShape capsule(kRadius + kSkin, kHeight - 2 * kRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    struct Contacts : btCollisionWorld::ContactResultCallback {
        int n = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++n;
            return 0;
        }
    };
    btVector3 pos(1.25f, kHeight / 2 + kSkin + 0.001f, 1.25f);
    double t = 0;
    std::int64_t hits = 0, moves = 0;
    // Returns the share of the path that is free, from 0 to 1, with 1 when nothing is hit, so
    // callers can multiply it straight into the movement.
    auto sweep = [&](const btVector3& from, const btVector3& to) {
        btCollisionWorld::ClosestConvexResultCallback cb(from, to);
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
        return cb.hasHit() ? cb.m_closestHitFraction : btScalar(1);
    };
    for (auto _ : state) {
        // No engine runs here, so the time for heading() is advanced by hand at the same frame
        // step.
        t += kFrameDt;
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        Contacts contacts;
        world.contactTest(&probe, contacts);
        glm::vec3 h = heading(t, glm::vec3(pos.x(), pos.y(), pos.z())) * kSpeed * static_cast<float>(kFrameDt);
        btVector3 lateral(h.x, 0, h.z), up(0, 0.3f, 0);
        // Lifts by up to 0.3 first, so that the sideways sweep does not catch on the floor.
        btVector3 raised = pos + up * sweep(pos, pos + up);
        btScalar f = sweep(raised, raised + lateral);
        hits += f < 1;
        // Stops 1% of the step short of the obstacle, so that the next sweep does not begin in
        // contact; the max keeps a fraction below 0.01 from moving her backwards. There is no
        // slide along the crate.
        btVector3 moved = raised + lateral * std::max<btScalar>(f - 0.01f, 0);
        // Sweeps down by the full lift plus 0.02, 0.32 in all, to return to the floor even after a
        // tiny gap.
        pos = moved - (up + btVector3(0, 0.02f, 0)) * sweep(moved, moved - up - btVector3(0, 0.02f, 0));
        // The contact count does not affect the movement, so this keeps the compiler from treating
        // it as unused.
        benchmark::DoNotOptimize(contacts.n);
        ++moves;
    }
    state.counters["wall_hits_per_move"] = moves ? static_cast<double>(hits) / moves : 0;
}
BENCHMARK(BM_CharacterBulletSweeps);

}  // namespace
}  // namespace ovalune::bench
