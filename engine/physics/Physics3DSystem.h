// Physics3DSystem: the engine's 3D collision world: keeps it in step with the colliders, moves
// rigidbodies, and sends the trigger and contact callbacks after each fixed step.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace ovalune {

class Rigidbody;

/// How a collider takes part: static (no body), moved by code, simulated, or a character.
enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic, Character };

/// A collider's side of the Bullet world.
struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    // Mesh colliders: the triangles the shape points into (scaled into the shape's space).
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    bool flipped = false;  // negative scale: each triangle's last two corners swapped
    // What the collider's class says once, so the sync before every query need not ask again.
    bool character = false;
    bool upright = false;
    const Transform* transform = nullptr;

    Collider::ShapeKey key;
    bool built = false;     // `key` is what the shape was made from
    bool reported = false;  // the current degenerate key has been logged
    bool inWorld = false;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    glm::vec3 position{0};  // pose given to the world (shape centre)
    glm::quat rotation{1, 0, 0, 0};
    std::uint64_t syncedStamp = 0;  // the transform chain's stamp at the last sync; 0: not synced
};

/// Each fixed step: kinematic moves and the simple dynamics, the world synced with every
/// collider, Bullet's narrow phase, then the callbacks. A pair hears Enter in the step it begins
/// touching (not Stay), Stay in every later step while it touches, and Exit in the first step it
/// does not (also when one side was disabled, deactivated or destroyed since; an inactive or
/// destroyed side hears nothing itself). Exits go out first, then enters, then stays, each in
/// the order the colliders were created. Triggers report when at least one side is a body
/// (Rigidbody or character); solid contacts when at least one side is a dynamic body.
class Physics3DSystem final : public EngineSystem {
public:
    Physics3DSystem();
    ~Physics3DSystem() override;
    /// The running engine's system, or nullptr.
    static Physics3DSystem* current();

    void fixedStep() override;

    glm::vec3 gravity{0, -9.81f, 0};

    // ---- membership (colliders and rigidbodies call these) ----
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& r);
    void remove(Rigidbody& r);

    /// Brings every collider's pose, shape and kind up to date with its transform and fields.
    void sync();
    /// The same for one collider (true when it is in the world afterwards).
    bool sync(Collider& c);

    // ---- queries (the world must be synced) ----
    struct Filter {
        int layerMask = ~0;
        bool hitTriggers = true;
        const Collider* only = nullptr;  // test this collider alone
        const Collider* ignore = nullptr;  // leave out triggers and this character's own colliders
    };
    std::vector<RaycastHit> raycast(const Ray& ray, float maxDistance, const Filter& filter, bool all);
    std::vector<Collider*> overlap(btCollisionShape& shape, glm::vec3 position, glm::quat rotation, const Filter& filter);

    /// The first solid collider a character's capsule meets moving from `from` to `to`
    /// (colliders of `self`'s object and below it are passed through).
    struct SweepHit {
        float fraction = 1;
        glm::vec3 point{0}, normal{0};
        Collider* collider = nullptr;
    };
    std::optional<SweepHit> sweep(Collider& self, btConvexShape& shape, glm::vec3 from, glm::vec3 to);
    /// How far to move the capsule at `at` to be clear of the solid colliders it overlaps.
    glm::vec3 penetration(Collider& self, btConvexShape& shape, glm::vec3 at, float tolerance);
    /// Puts a collider's world object at a new pose without a full sync (a character's Move).
    void place(Collider& c, glm::vec3 position);

    btCollisionWorld& world() { return *world_; }
    std::size_t colliderCount() const { return colliders_.size(); }

private:
    struct Pair {
        Ref<Collider> a, b;  // a was created first
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // seen from a
    };
    using PairKey = std::tuple<std::uint64_t, std::uint64_t, bool>;

    void insert(Collider& c);
    /// Brings one collider's shape and pose into the world; false when its shape is degenerate.
    bool build(Collider& c);
    void integrate(float dt);
    void resolveDynamic();
    std::map<PairKey, Pair> touchingPairs();
    void deliver(const std::map<PairKey, Pair>& before, const std::map<PairKey, Pair>& now);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btCollisionWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> rigidbodies_;
    std::map<PairKey, Pair> pairs_;
    // What the last sync saw: with no transform moved, no collider added or edited and the
    // rigidbodies as they were, the colliders are skipped as a whole.
    std::uint64_t syncedClock_ = 0;
    std::uint64_t syncedEdits_ = 0;
    std::uint64_t syncedBodies_ = 0;
    bool collidersDirty_ = true;
    bool anyDegenerate_ = false;
    int movers_ = 0;  // colliders in the world that are not static: without one nothing can touch
};

}  // namespace ovalune
