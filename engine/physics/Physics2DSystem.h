// Physics2DSystem: the 2D world (Box2D) kept in step with the colliders, bodies and transforms,
// and the contact and trigger callbacks it produces.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"
#include "engine/physics/Collision2D.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace ovalune {

class Collider2D;
class Rigidbody2D;

/// Each fixed step: components and transforms are copied into Box2D (shapes rebuilt when they
/// changed, bodies moved where code put them), the world steps, dynamic and kinematic bodies
/// write their pose back, and the pairs that touch are compared with the last step's:
/// enter for new pairs, stay for lasting ones, exit for ended ones. The events are delivered
/// after the step to every component of both objects (disabled behaviours too; an object that
/// is not active hears nothing), with the other side's collider. Box2D pairs nothing without a
/// dynamic body, so trigger overlaps between kinematic and static/kinematic colliders are found
/// here from its broadphase and overlap test; solid pairs without a dynamic body stay silent, as
/// in the original engine.
/// A collider that is disabled, deactivated or destroyed ends its pairs at once; those exits
/// reach the remaining side at the next frame start or fixed step (its collider reads null
/// when destroyed). Handlers may destroy or disable anything.
class Physics2DSystem : public EngineSystem {
public:
    Physics2DSystem();
    ~Physics2DSystem() override;
    /// The running engine's 2D world, or nullptr.
    static Physics2DSystem* current();

    void beginFrame() override;
    void fixedStep() override;

    /// Brings Box2D up to date with the components and transforms (before steps and queries).
    void sync();
    /// Runs one step of `dt` seconds with its callbacks (fixedStep does this with the fixed step).
    void step(float dt);

    glm::vec2 gravity() const;
    void setGravity(glm::vec2 g);

    /// Every collider whose shape contains the world point. Call sync() first.
    void queryPoint(glm::vec2 p, std::vector<Collider2D*>& out) const;
    /// Every collider whose shape overlaps the circle. Call sync() first.
    void queryCircle(glm::vec2 c, float radius, std::vector<Collider2D*>& out) const;
    /// Colliders crossed by the 2D segment a..b with the fraction of the way (0..1) and normal.
    struct SegmentHit {
        Collider2D* collider;
        glm::vec2 point, normal;
        float fraction;
    };
    void querySegment(glm::vec2 a, glm::vec2 b, std::vector<SegmentHit>& out) const;
    /// Colliders where a 3D ray meets them in the plane z = their object's z, with the distance
    /// along the ray (within maxDistance). Call sync() first.
    void queryRay(const Ray& ray, float maxDistance, std::vector<std::pair<Collider2D*, float>>& out) const;

    /// Pairs touching or overlapping now (for tests and dumps).
    std::size_t pairCount() const { return pairs_.size(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    struct Side {
        Ref<Collider2D> collider;
        Ref<Rigidbody2D> body;
        Ref<GameObject> object;
    };
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        bool trigger;
        Side a, b;
        std::vector<ContactPoint2D> contacts;  // normals from a towards b
        glm::vec2 relativeVelocity{0};         // b's velocity minus a's
    };
    struct PairKey {
        std::uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
    };
    struct Pair {
        Side a, b;
        bool trigger;
        std::uint64_t seenStep;
        std::size_t event;  // this step's event for the pair (to add contact points)
    };

    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(Rigidbody2D& rb);
    void remove(Rigidbody2D& rb);

    void syncBody(Rigidbody2D& rb);
    void syncCollider(Collider2D& c);
    void updateMass(Rigidbody2D& rb);
    void detach(Collider2D& c);
    void touch(Collider2D* ca, Collider2D* cb, bool trigger, b2Contact* contact);
    void findKinematicOverlaps();
    void writeBack();
    void deliver();
    void deliverSide(Event& e, bool toA);

    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;  // registered (enabled on active objects)
    std::vector<Rigidbody2D*> bodies_;
    bool attachDirty_ = false;
    std::unordered_map<PairKey, Pair, PairKeyHash> pairs_;
    std::vector<Event> events_;
    std::vector<std::vector<ContactPoint2D>> spareContacts_;  // buffers of delivered events
    std::uint64_t stepNo_ = 0;
    float dt_ = 0.02f;
    bool delivering_ = false;
    std::vector<float> scratchKey_;
    float zMin_ = 0, zMax_ = 0;  // world z range of the colliders at the last sync
    // What the last sync saw: when no transform moved, no collider was added, re-attached or
    // edited since, the colliders are skipped as a whole.
    std::uint64_t syncedClock_ = 0;
    std::uint64_t syncedEdits_ = 0;
    bool collidersDirty_ = true;
    bool anyDegenerate_ = false;  // such a collider is re-checked at every sync (its sprite may come)
};

}  // namespace ovalune
