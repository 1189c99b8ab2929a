// Physics3DSystem: Bullet's collision world kept in step with the colliders, a simple body step,
// trigger and contact pairs with their callbacks, and the queries behind Physics.
#include "engine/physics/Physics3DSystem.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace ovalune {

// The one way into a collider's private body for the helpers below.
struct ColliderAccess {
    // Dereferences body_ without a check, so the collider must have been through
    // Physics3DSystem::add() at least once, which is where the body is created.
    static ColliderBody& body(const Collider& c) { return *c.body_; }
};

namespace {
// Set by the constructor and cleared by the destructor of the same instance. If a second system is
// built before the first is destroyed, the pointer stays with the second.
Physics3DSystem* currentSystem = nullptr;

// Contacts this close count as touching (Bullet keeps points a little apart as well).
constexpr float kTouching = 1e-4f;
// Rays are cut at this length: the world is a house, and longer rays lose float precision.
constexpr float kRayLimit = 1e4f;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
// Bullet's quaternion constructor takes the scalar part last while glm's takes it first, so the
// parts are passed by name rather than by position.
btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The user pointer is set in add(). The temporary probe objects of overlap() and penetration()
// have none, so they come out as null here.
Collider* colliderOf(const btCollisionObject* o) { return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr; }
Collider* colliderOf(const btBroadphaseProxy* p) {
    return p ? colliderOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

ColliderBody& bodyOf(const Collider& c) { return ColliderAccess::body(c); }

// Works on the values stored in the bodies, not on the colliders' fields. A static trigger and a
// character qualify; a static trigger and a static wall do not, since neither can start or end an
// overlap by moving.
bool wantsTriggerEvents(const ColliderBody& a, const ColliderBody& b) {
    return (a.trigger || b.trigger) && (a.kind != BodyKind::Static || b.kind != BodyKind::Static);
}
// A character against a dynamic crate qualifies, while a character against a kinematic platform
// does not, because neither side is simulated.
bool wantsContacts(const ColliderBody& a, const ColliderBody& b) {
    return !a.trigger && !b.trigger && (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic);
}

// Only pairs that produce callbacks or push a simulated body get a narrow phase; a character
// against the static world is handled by its own sweeps.
struct PairFilter final : btOverlapFilterCallback {
    // Bullet asks this when two bounds begin to overlap and keeps the pair if the answer is true.
    // A pair already kept is not asked about again, which is why build() takes an object out and
    // inserts it anew when its kind or trigger flag changes.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Collider* a = colliderOf(p0);
        Collider* b = colliderOf(p1);
        if (!a || !b) return true;
        // Colliders on one object never pair, so a compound made of several shapes does not
        // collide with itself.
        if (&a->gameObject() == &b->gameObject()) return false;
        const ColliderBody& ba = bodyOf(*a);
        const ColliderBody& bb = bodyOf(*b);
        return wantsTriggerEvents(ba, bb) || wantsContacts(ba, bb);
    }
};

bool blocks(const Collider& c, const Collider& self);

// `only` overrides the rest: layer and trigger settings are not looked at when it is set. With
// `ignore`, triggers are left out even if hitTriggers is true, because blocks() rejects them. The
// `& 31` keeps the shift inside the mask's 32 bits; layer 3 tests the bit worth 8.
bool accepts(const Physics3DSystem::Filter& f, const Collider& c) {
    if (f.only) return &c == f.only;
    if (f.ignore && !blocks(c, *f.ignore)) return false;
    if (!(f.layerMask & (1 << (c.gameObject().layer() & 31)))) return false;
    return f.hitTriggers || !c.isTrigger;
}

// Blocks a character: solid, and not part of the character's own object tree.
bool blocks(const Collider& c, const Collider& self) {
    return !c.isTrigger && &c != &self && !c.transform().isChildOf(self.transform());
}

// A character is asked first, before its rigidbody is considered. Kinematic and static colliders
// count as standing still, as does a null collider.
glm::vec3 velocityOf(const Collider* c) {
    if (!c) return glm::vec3(0);
    if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->velocity();
    if (Rigidbody* r = c->attachedRigidbody(); r && !r->isKinematic) return r->velocity;
    return glm::vec3(0);
}

}  // namespace

// Bullet keeps raw pointers to the parts passed in here. The members are declared in this same
// order, so on destruction the world goes first and the parts it refers to go after it.
Physics3DSystem::Physics3DSystem() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    pairFilter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get());
    // Static colliders are marked asleep and their bounds updated only when they move.
    world_->setForceUpdateAllAabbs(false);
    currentSystem = this;
}

// Colliders may outlive the system, so they are unhooked here: with system_ null, a later remove()
// returns at once. Their bodies stay with them and can be reused by another add().
Physics3DSystem::~Physics3DSystem() {
    for (Collider* c : colliders_) {
        ColliderBody& b = *c->body_;
        if (b.inWorld) world_->removeCollisionObject(&b.object);
        b.inWorld = false;
        c->system_ = nullptr;
        c->index_ = -1;
    }
    colliders_.clear();
    if (currentSystem == this) currentSystem = nullptr;
}

Physics3DSystem* Physics3DSystem::current() { return currentSystem; }

// ---------------------------------------------------------------- membership

void Physics3DSystem::add(Collider& c) {
    if (c.system_ == this) return;
    // The body is created once and survives remove(). A collider that is disabled and enabled
    // again keeps its shape, and build() reuses it if the key still matches.
    if (!c.body_) {
        c.body_ = std::make_unique<ColliderBody>();
        c.body_->object.setUserPointer(&c);
        c.body_->character = c.isCharacter();
        c.body_->upright = !c.followsRotation();
        c.body_->transform = &c.transform();
    }
    // The shape is built at the next sync (every query and step starts with one), so fields set
    // just after addComponent count and a default that is about to change is not reported.
    c.system_ = this;
    // index_ is the collider's slot in colliders_, which lets remove() work without a search. A
    // stamp of 0 makes the next sync visit this collider even if its transform has not moved, and
    // collidersDirty_ stops that sync from returning early.
    c.index_ = static_cast<int>(colliders_.size());
    c.body_->syncedStamp = 0;
    colliders_.push_back(&c);
    collidersDirty_ = true;
}

void Physics3DSystem::remove(Collider& c) {
    if (c.system_ != this) return;
    ColliderBody& b = *c.body_;
    // Must run before inWorld is cleared, as the count covers colliders that are in the world and
    // not static.
    if (b.inWorld && b.kind != BodyKind::Static) --movers_;
    if (b.inWorld) world_->removeCollisionObject(&b.object);
    b.inWorld = false;
    // The last collider fills the gap: of five, removing slot 1 moves slot 4 there. If `c` is
    // itself the last, its own index is rewritten first, so index_ must be set to -1 after this.
    // pairs_ is left alone; the next step finds the pair gone and sends its exit.
    std::size_t i = static_cast<std::size_t>(c.index_);
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = static_cast<int>(i);
    colliders_.pop_back();
    c.system_ = nullptr;
    c.index_ = -1;
}

void Physics3DSystem::add(Rigidbody& r) {
    if (std::find(rigidbodies_.begin(), rigidbodies_.end(), &r) == rigidbodies_.end()) rigidbodies_.push_back(&r);
}

void Physics3DSystem::remove(Rigidbody& r) { std::erase(rigidbodies_, &r); }

// ---------------------------------------------------------------- sync

void Physics3DSystem::sync() {
    // A Rigidbody that came, went or changed kind changes how its colliders are simulated.
    std::uint64_t bodies = Rigidbody::changes();
    // Folding in the flags catches a change of isKinematic that leaves changes() as it was.
    // Starting from 5, one dynamic body gives 5 * 31 + 1 = 156 and a kinematic one 157.
    for (const Rigidbody* r : rigidbodies_) bodies = bodies * 31 + (r->isKinematic ? 2 : 1);
    // An edit to one collider or a change among the bodies revisits all colliders. That stays
    // cheap, since build() compares keys and poses before it touches Bullet.
    bool all = Collider::edits_ != syncedEdits_ || bodies != syncedBodies_;
    // A degenerate collider keeps this exit closed, so it is tried again at the next sync.
    if (!all && !collidersDirty_ && !anyDegenerate_ && Transform::latestStamp() == syncedClock_) return;
    syncedClock_ = Transform::latestStamp();
    syncedEdits_ = Collider::edits_;
    syncedBodies_ = bodies;
    collidersDirty_ = false;
    anyDegenerate_ = false;
    for (Collider* c : colliders_) {
        ColliderBody& b = *c->body_;
        std::uint64_t stamp = b.transform->worldStamp();
        if (all || b.syncedStamp == 0 || stamp > b.syncedStamp || !b.shape || c->isTrigger != b.trigger) {
            // The call stands on the left of `||` on purpose: the other way round, one degenerate
            // collider would short-circuit the test and leave the rest unsynced.
            anyDegenerate_ = !sync(*c) || anyDegenerate_;
            b.syncedStamp = stamp;
        }
    }
}

// Keeps movers_ right by comparing before and after build(). A static collider that becomes
// dynamic adds 1 - 0 = 1; a dynamic one whose shape turns degenerate adds 0 - 1 = -1. Calling
// build() directly would leave the count wrong.
bool Physics3DSystem::sync(Collider& c) {
    ColliderBody& b = *c.body_;
    bool moving = b.inWorld && b.kind != BodyKind::Static;
    bool ok = build(c);
    movers_ += (b.inWorld && b.kind != BodyKind::Static) - moving;
    return ok;
}

// Works in two parts: the shape is remade when its key changes, then pose, kind and trigger flag
// are compared with what the world was last given. An unchanged collider costs the comparisons and
// nothing in Bullet.
bool Physics3DSystem::build(Collider& c) {
    ColliderBody& b = *c.body_;
    Collider::Pose pose = Collider::worldPose(*b.transform);
    Collider::ShapeKey key = c.shapeKey(pose.scale);
    if (!b.built || !(key == b.key)) {
        // The object leaves the world and lets go of its shape before the old shape is freed by
        // the assignment below; otherwise Bullet would hold a pointer to freed memory.
        if (b.inWorld) world_->removeCollisionObject(&b.object);
        b.inWorld = false;
        b.object.setCollisionShape(nullptr);
        std::string problem;
        b.shape = c.makeShape(pose.scale, b, problem);
        // The key is stored even when no shape came out, so the same bad values are not built
        // again on later syncs; the check for a null shape further down returns false for them.
        b.key = key;
        b.built = true;
        if (!b.shape) {
            // The flag is cleared by a successful build alone, so a collider going from one bad
            // size to another logs a single message.
            if (!b.reported)
                Log::write(std::string(c.typeName()) + " on '" + c.transform().path() + "': " + problem +
                           "; it takes part in no physics until that is fixed");
            b.reported = true;
            return false;
        }
        b.reported = false;
        b.object.setCollisionShape(b.shape.get());
    }
    if (!b.shape) return false;

    BodyKind kind = BodyKind::Static;
    // A character stays a character even when a rigidbody is attached. Without either, the
    // collider is static scenery.
    if (b.character)
        kind = BodyKind::Character;
    else if (Rigidbody* r = c.attachedRigidbody())
        kind = r->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;

    glm::quat rot = b.upright ? glm::quat(1, 0, 0, 0) : pose.rotation;
    // The local centre is scaled first and rotated after. With centre (0, 1, 0), scale 2, no
    // rotation and position (5, 0, 0), the shape sits at (5, 2, 0).
    glm::vec3 pos = pose.position + pose.rotation * (c.shapeCenter() * pose.scale);
    // An exact comparison is enough, as an untouched transform should give the same numbers again.
    // The transform goes to Bullet before insert(), which computes the bounds from it.
    bool moved = !b.inWorld || pos != b.position || rot != b.rotation;
    if (moved) {
        b.position = pos;
        b.rotation = rot;
        b.object.setWorldTransform(btTransform(bt(rot), bt(pos)));
    }
    if (!b.inWorld || kind != b.kind || c.isTrigger != b.trigger) {
        if (b.inWorld) world_->removeCollisionObject(&b.object);
        // Kind and trigger flag must be stored before insert(): adding the object can create pairs
        // at once, and PairFilter reads both from the body.
        b.kind = kind;
        b.trigger = c.isTrigger;
        insert(c);
    } else if (moved) {
        // Sleeping static objects are skipped when Bullet refreshes bounds, so a moved one would
        // otherwise still be found at its old place.
        world_->updateSingleAabb(&b.object);
    }
    return true;
}

// Expects the shape, pose, kind and trigger flag to be set already, and the object to be out of
// the world. movers_ is not touched here; sync(Collider&) counts the change.
void Physics3DSystem::insert(Collider& c) {
    ColliderBody& b = *c.body_;
    int flags = b.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
    if (b.kind == BodyKind::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        group = btBroadphaseProxy::StaticFilter;
        // Leaves static objects out of the mask, so two pieces of scenery are turned down on the
        // group bits before PairFilter looks up their colliders.
        mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        b.object.forceActivationState(ISLAND_SLEEPING);
    } else {
        if (b.kind != BodyKind::Dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // An object that never falls asleep has its bounds refreshed in each detection pass, and
        // its pairs are not skipped for inactivity.
        b.object.forceActivationState(DISABLE_DEACTIVATION);
    }
    // Replaces the whole set of flags, so a collider that was static before does not keep the
    // static flag.
    b.object.setCollisionFlags(flags);
    world_->addCollisionObject(&b.object, group, mask);
    b.inWorld = true;
}

// `position` is the shape's centre, not the object's origin, and the stored rotation is kept.
// Recording the position lets the next build() see that the world already has this pose.
void Physics3DSystem::place(Collider& c, glm::vec3 position) {
    ColliderBody& b = *c.body_;
    b.position = position;
    b.object.setWorldTransform(btTransform(bt(b.rotation), bt(position)));
    if (b.inWorld) world_->updateSingleAabb(&b.object);
}

// ---------------------------------------------------------------- step

void Physics3DSystem::fixedStep() {
    // Runs before sync() so that the world sees this step's positions. It also runs with no
    // colliders at all, since a bare rigidbody still has to fall.
    integrate(Time::fixedDeltaTime());
    // Remembered pairs keep the step going after the last collider has left, so their exits are
    // still delivered.
    if (colliders_.empty() && pairs_.empty()) return;
    sync();
    std::map<PairKey, Pair> now;
    // Only pairs with a moving side are ever wanted; without one Bullet would still visit every
    // static collider.
    if (movers_ > 0) {
        world_->performDiscreteCollisionDetection();
        // The pairs are collected before bodies are pushed apart. resolveDynamic() moves
        // transforms and leaves the world objects where they were; the next sync() carries the new
        // positions over.
        now = touchingPairs();
        resolveDynamic();
    }
    // pairs_ is complete before the first callback, and deliver() walks the two local maps, so a
    // callback that changes the system does not disturb the loops. With no movers `now` is empty
    // and the old pairs all exit.
    std::map<PairKey, Pair> before = std::move(pairs_);
    pairs_ = now;
    deliver(before, now);
}

void Physics3DSystem::integrate(float dt) {
    std::vector<Rigidbody*> bodies = rigidbodies_;
    for (Rigidbody* r : bodies) {
        Transform& t = r->transform();
        if (r->moveRotation_) t.setRotation(*r->moveRotation_);
        if (r->isKinematic) {
            // A kinematic body moves by request alone; its velocity, gravity and forces have no
            // effect here.
            if (r->movePosition_) t.setPosition(*r->movePosition_);
        } else {
            // Velocity is updated first and the new value moves the body. From rest with gravity
            // -9.81 and dt 0.02, v becomes -0.1962 and the body drops 0.003924. A mass of zero or
            // less ignores forces.
            glm::vec3 v = r->velocity;
            if (r->useGravity) v += gravity * dt;
            if (r->mass > 0) v += r->force_ / r->mass * dt;
            // Dividing slows the body without ever reversing it, however large the drag: drag 10
            // at dt 0.02 divides by 1.2.
            if (r->drag > 0) v /= 1 + r->drag * dt;
            r->velocity = v;
            // A requested position replaces the velocity step for this step, but the velocity
            // updated above is kept.
            t.setPosition(r->movePosition_ ? *r->movePosition_ : t.position() + v * dt);
        }
        // Requests and forces last one step, so a steady push has to be added again before each
        // one.
        r->movePosition_.reset();
        r->moveRotation_.reset();
        r->force_ = glm::vec3(0);
    }
}

// Dynamic bodies leave whatever solid collider they sink into and lose the velocity into it.
void Physics3DSystem::resolveDynamic() {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        Collider* a = colliderOf(m->getBody0());
        Collider* b = colliderOf(m->getBody1());
        if (!a || !b || a->isTrigger || b->isTrigger) continue;
        // Characters and kinematic bodies give null here, so they are not pushed and the dynamic
        // side takes the whole correction.
        Rigidbody* ra = bodyOf(*a).kind == BodyKind::Dynamic ? a->attachedRigidbody() : nullptr;
        Rigidbody* rb = bodyOf(*b).kind == BodyKind::Dynamic ? b->attachedRigidbody() : nullptr;
        // Equal pointers mean either two colliders of one body, which must not push each other.
        if ((!ra && !rb) || ra == rb) continue;
        // Bullet reports overlap as a negative distance. Starting at 0 picks the deepest
        // overlapping point and ignores those merely close by.
        float depth = 0;
        btVector3 normal(0, 1, 0);  // from b towards a
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& cp = m->getContactPoint(p);
            if (cp.getDistance() < depth) {
                depth = cp.getDistance();
                normal = cp.m_normalWorldOnB;
            }
        }
        if (depth >= 0) continue;
        glm::vec3 nrm = gl(normal);
        // Two dynamic bodies share the correction: at a distance of -0.04 each moves 0.02 apart,
        // while against scenery the body moves the full 0.04.
        float share = ra && rb ? 0.5f : 1.0f;
        if (ra) {
            ra->transform().setPosition(ra->transform().position() + nrm * (-depth * share));
            float into = glm::dot(ra->velocity, nrm);
            // Removes just the part of the velocity that points into the surface. With normal (0,
            // 1, 0), (2, -3, 0) becomes (2, 0, 0), so sliding goes on.
            if (into < 0) ra->velocity -= nrm * into;
        }
        if (rb) {
            rb->transform().setPosition(rb->transform().position() - nrm * (-depth * share));
            // The normal points away from b's side, so it is negated. If b moves at (0, 2, 0)
            // towards a along normal (0, 1, 0), `into` is -2 and the velocity ends at zero.
            float into = glm::dot(rb->velocity, -nrm);
            if (into < 0) rb->velocity += nrm * into;
        }
    }
}

std::map<Physics3DSystem::PairKey, Physics3DSystem::Pair> Physics3DSystem::touchingPairs() {
    std::map<PairKey, Pair> out;
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        Collider* a = colliderOf(m->getBody0());
        Collider* b = colliderOf(m->getBody1());
        if (!a || !b) continue;
        const ColliderBody& ba = bodyOf(*a);
        const ColliderBody& bb = bodyOf(*b);
        bool trigger = ba.trigger || bb.trigger;
        if (trigger ? !wantsTriggerEvents(ba, bb) : !wantsContacts(ba, bb)) continue;
        // Bullet may hand over the two objects in either order. Sorting by serial gives a pair the
        // same key in successive steps, and the map's order then becomes the order of delivery.
        bool swapped = b->serial() < a->serial();
        float sign = swapped ? -1.0f : 1.0f;
        Collider* first = swapped ? b : a;
        Collider* second = swapped ? a : b;
        std::vector<ContactPoint> contacts;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& cp = m->getContactPoint(p);
            if (cp.getDistance() > kTouching) continue;
            ContactPoint c;
            c.point = gl((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points towards its body A. When the two are swapped the sign flips
            // it, so it always points towards `first`.
            c.normal = gl(cp.m_normalWorldOnB) * sign;
            c.separation = cp.getDistance();
            c.thisCollider = first;
            c.otherCollider = second;
            contacts.push_back(c);
        }
        // A manifold exists as soon as bounds overlap; without a point within kTouching the shapes
        // are still apart and there is no pair.
        if (contacts.empty()) continue;
        // The trigger flag is part of the key, so a collider switched from solid to trigger while
        // touching ends one pair and begins another. Several manifolds for the same two colliders
        // are merged into one entry.
        Pair& pair = out[{first->serial(), second->serial(), trigger}];
        pair.a = first;
        pair.b = second;
        pair.trigger = trigger;
        pair.contacts.insert(pair.contacts.end(), contacts.begin(), contacts.end());
    }
    return out;
}

namespace {
enum class Phase { Enter, Stay, Exit };

// Every component of the receiving collider's object, and of its rigidbody's object when that
// is another one, hears the callback (disabled components too); inactive objects hear nothing.
template <class F>
void sendTo(Collider* self, const char* what, F&& call) {
    if (!self || self->isDestroyed()) return;
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* r = self->attachedRigidbody(); r && &r->gameObject() != objects[0]) objects[1] = &r->gameObject();
    Engine& engine = Engine::current();
    for (GameObject* g : objects) {
        if (!g || g->destroyed() || !g->activeInHierarchy()) continue;
        // Receivers are gathered first and checked again just before their call, because an
        // earlier callback may destroy a component or change the object's list.
        std::vector<Ref<Component>> receivers;
        for (auto& c : g->components()) receivers.emplace_back(c.get());
        for (auto& ref : receivers)
            if (Component* c = ref.get(); c && !c->isDestroyed()) engine.guarded(*c, what, [&] { call(*c); });
    }
}

void sendTrigger(Phase phase, Collider* self, Collider* other) {
    switch (phase) {
        case Phase::Enter: sendTo(self, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); }); break;
        case Phase::Stay: sendTo(self, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(other); }); break;
        case Phase::Exit: sendTo(self, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(other); }); break;
    }
}

void sendCollision(Phase phase, Collider* self, Collider* other, std::vector<ContactPoint> contacts) {
    if (!self) return;
    Collision col;
    // `other` may be null by the time an exit is sent. The collision then carries null fields and
    // self still hears it.
    col.collider = other;
    col.rigidbody = other ? other->attachedRigidbody() : nullptr;
    col.object = other ? &other->gameObject() : nullptr;
    col.contacts = std::move(contacts);
    // Seen from self: a body sliding at (2, 0, 0) over a static floor hears (-2, 0, 0), while the
    // floor hears (2, 0, 0).
    col.relativeVelocity = velocityOf(other) - velocityOf(self);
    switch (phase) {
        case Phase::Enter: sendTo(self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); }); break;
        case Phase::Stay: sendTo(self, "OnCollisionStay", [&](Component& c) { c.OnCollisionStay(col); }); break;
        case Phase::Exit: sendTo(self, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(col); }); break;
    }
}

// Turns contacts seen from the pair's first collider into the second one's view. Point and
// separation read the same from both sides and stay as they are.
std::vector<ContactPoint> flipped(std::vector<ContactPoint> contacts) {
    for (ContactPoint& c : contacts) {
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
    }
    return contacts;
}

}  // namespace

// Exits first, then enters, then stays, each in pair order: a character stepping from one
// trigger straight into the next hears the old one end before the new one begins.
void Physics3DSystem::deliver(const std::map<PairKey, Pair>& before, const std::map<PairKey, Pair>& now) {
    // Both sides are told, the earlier created one first. The references are resolved at each
    // send, not when the pair was stored.
    auto send = [](Phase phase, const Pair& p, const std::vector<ContactPoint>& contacts) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (p.trigger) {
            sendTrigger(phase, a, b);
            sendTrigger(phase, b, a);
        } else {
            sendCollision(phase, a, b, contacts);
            sendCollision(phase, b, a, flipped(contacts));
        }
    };
    // A key found only in `before` means exit, only in `now` enter, and in both stay. Exits carry
    // no contacts, as there is no touching point left to report.
    for (const auto& [key, p] : before)
        if (!now.count(key)) send(Phase::Exit, p, {});
    for (const auto& [key, p] : now)
        if (!before.count(key)) send(Phase::Enter, p, p.contacts);
    for (const auto& [key, p] : now)
        if (before.count(key)) send(Phase::Stay, p, p.contacts);
}

// ---------------------------------------------------------------- queries

namespace {
struct RayCallback final : btCollisionWorld::RayResultCallback {
    struct Raw {
        float fraction;
        btVector3 normal;
        const btCollisionObject* object;
        int triangle;
    };
    // Held by reference, so the filter has to outlive the callback; in raycast() it is the
    // caller's argument.
    const Physics3DSystem::Filter& filter;
    bool all;
    std::vector<Raw> hits;

    RayCallback(const Physics3DSystem::Filter& f, bool allHits) : filter(f), all(allHits) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // mesh faces are one-sided
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(proxy);
        return c && accepts(filter, *c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray that starts inside a shape does not hit it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        // Some shapes report the normal in their own space, so it is rotated into the world before
        // being stored.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Raw raw{r.m_hitFraction, n, r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1};
        // Leaving m_closestHitFraction unchanged makes Bullet go on to farther objects. A mesh can
        // report several triangles, so the nearest hit per object is kept: 0.6 followed by 0.3
        // leaves 0.3.
        if (all) {
            auto it = std::find_if(hits.begin(), hits.end(), [&](const Raw& h) { return h.object == raw.object; });
            if (it == hits.end())
                hits.push_back(raw);
            else if (raw.fraction < it->fraction)
                *it = raw;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // Lowering the fraction makes Bullet drop anything farther away, so a later result is
        // nearer and simply replaces this one.
        hits.assign(1, raw);
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Barycentric weights of `p` on triangle a b c (p on its plane).
glm::vec3 barycentric(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Writes p - a as v * e1 + w * e2 and solves the two dot-product equations. For a (0,0,0), b
    // (1,0,0), c (0,1,0) and p (0.25, 0.5, 0) the weights are 0.25, 0.25 and 0.5.
    glm::vec3 e1 = b - a, e2 = c - a, ep = p - a;
    float d00 = glm::dot(e1, e1), d01 = glm::dot(e1, e2), d11 = glm::dot(e2, e2);
    float d20 = glm::dot(ep, e1), d21 = glm::dot(ep, e2);
    float den = d00 * d11 - d01 * d01;
    // A triangle with almost no area would divide by nearly zero; corner a then gets the full
    // weight.
    if (std::abs(den) < 1e-20f) return {1, 0, 0};
    float v = (d11 * d20 - d01 * d21) / den;
    float w = (d00 * d21 - d01 * d20) / den;
    return {1 - v - w, v, w};
}

// Texture coordinates and weights of a hit on a (non-convex) mesh collider's triangle.
void fillTriangle(RaycastHit& hit, const MeshCollider& mc, const ColliderBody& b, int triangle) {
    // Three indices make a triangle, so triangle 4 starts at index 12. A negative number, used
    // when no triangle was reported, is turned away before the index is used.
    std::size_t t = static_cast<std::size_t>(triangle) * 3;
    if (triangle < 0 || t + 2 >= b.indices.size() || !mc.sharedMesh) return;
    const Mesh& mesh = *mc.sharedMesh;
    int i[3] = {b.indices[t], b.indices[t + 1], b.indices[t + 2]};
    auto corner = [&](int k) {
        const float* v = &b.vertices[static_cast<std::size_t>(i[k]) * 3];
        return glm::vec3(v[0], v[1], v[2]);
    };
    // The stored vertices are in the shape's space with scale already applied, so undoing position
    // and rotation is enough to compare them with the hit.
    btVector3 local = b.object.getWorldTransform().invXform(bt(hit.point));
    glm::vec3 w = barycentric(gl(local), corner(0), corner(1), corner(2));
    if (b.flipped) {  // back to the mesh's own corner order
        // Indices and weights are swapped together so that each weight stays with its corner:
        // (0.2, 0.5, 0.3) becomes (0.2, 0.3, 0.5).
        std::swap(i[1], i[2]);
        std::swap(w.y, w.z);
    }
    hit.triangleIndex = triangle;
    hit.barycentricCoordinate = w;
    auto interpolate = [&](const std::vector<glm::vec2>& uv) {
        // A mesh without this set of coordinates, or with too few, yields (0, 0) instead of
        // reading past the end.
        for (int k : i)
            if (k < 0 || static_cast<std::size_t>(k) >= uv.size()) return glm::vec2(0);
        return uv[i[0]] * w.x + uv[i[1]] * w.y + uv[i[2]] * w.z;
    };
    hit.textureCoord = interpolate(mesh.uv);
    hit.textureCoord2 = interpolate(mesh.uv2);
}

}  // namespace

std::vector<RaycastHit> Physics3DSystem::raycast(const Ray& ray, float maxDistance, const Filter& filter, bool all) {
    std::vector<RaycastHit> out;
    // Written as a negation so that NaN is rejected along with zero and negative lengths.
    if (!(maxDistance > 0)) return out;
    float length = std::min(maxDistance, kRayLimit);
    btVector3 from = bt(ray.origin), to = bt(ray.getPoint(length));
    RayCallback cb(filter, all);
    // Testing one collider skips the broadphase and with it needsCollision(), so layers and
    // trigger settings play no part. One that is not in the world gives no hit.
    if (filter.only) {
        const ColliderBody* b = filter.only->body_.get();
        if (!b || !b->inWorld) return out;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(&b->object), b->shape.get(),
                                        b->object.getWorldTransform(), cb);
    } else {
        world_->rayTest(from, to, cb);
    }
    for (const RayCallback::Raw& raw : cb.hits) {
        Collider* c = colliderOf(raw.object);
        RaycastHit hit;
        hit.collider = c;
        // Fractions refer to the cut length, not to maxDistance: 0.25 of a ray of length 20 is a
        // distance of 5.
        hit.distance = raw.fraction * length;
        hit.point = ray.getPoint(hit.distance);
        glm::vec3 n = gl(raw.normal);
        hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -ray.direction;
        // Convex mesh colliders are left out because their hull has no triangles that match the
        // mesh's own.
        if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && !mc->convex) fillTriangle(hit, *mc, *c->body_, raw.triangle);
        out.push_back(hit);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

namespace {
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const Physics3DSystem::Filter& filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    OverlapCallback(const Physics3DSystem::Filter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(proxy);
        return c && accepts(filter, *c);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points slightly apart, and these do not count as overlap. The
        // returned 0 has no effect on the search.
        if (cp.getDistance() > kTouching) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        // One collider can report many points, but it is listed once.
        if (Collider* c = colliderOf(other); c && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

std::vector<Collider*> Physics3DSystem::overlap(btCollisionShape& shape, glm::vec3 position, glm::quat rotation,
                                                const Filter& filter) {
    // The probe is never added to the world; it lives for this call and borrows the caller's
    // shape.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(bt(glm::normalize(rotation)), bt(position)));
    OverlapCallback cb(filter, &probe);
    world_->contactTest(&probe, cb);
    // Sorting by creation order makes the result independent of how Bullet walks its tree.
    std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
    return cb.found;
}

namespace {
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const Collider& self;
    btVector3 direction;

    // Normalizing needs two distinct points, which sweep() ensures by returning early for tiny
    // moves.
    SweepCallback(const Collider& s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(proxy);
        return c && blocks(*c, self);
    }
    // A rejected surface returns the fraction found so far, so the search continues behind it.
    // Moving along (1, 0, 0), a floor with normal (0, 1, 0) gives 0 and is passed over; a wall
    // with normal (-1, 0, 0) gives -1 and is recorded.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Sliding along or moving away from a surface is not running into it.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const Collider& self;
    const btCollisionObject* probe;
    float tolerance;
    std::vector<std::pair<const btCollisionObject*, btVector3>> deepest;  // per collider: push out

    PenetrationCallback(const Collider& s, const btCollisionObject* p, float tol) : self(s), probe(p), tolerance(tol) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(proxy);
        return c && blocks(*c, self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        // Overlap up to the tolerance is left in place: with 0.01, a distance of -0.004 is ignored
        // and -0.03 counts.
        if (d >= -tolerance) return 0;
        bool probeIsA = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        // Either way the push leads the probe out. At d = -0.03 it is the normal times 0.03 when
        // the probe is A, and times -0.03 when it is B.
        btVector3 push = cp.m_normalWorldOnB * (probeIsA ? -d : d);  // the normal points from B to A
        // Keeps the deepest point per collider, because points on one surface describe the same
        // overlap: four of 0.03 on a floor must not add up to 0.12.
        auto it = std::find_if(deepest.begin(), deepest.end(), [&](const auto& e) { return e.first == other; });
        if (it == deepest.end())
            deepest.emplace_back(other, push);
        else if (push.length2() > it->second.length2())
            it->second = push;
        return 0;
    }
};

}  // namespace

std::optional<Physics3DSystem::SweepHit> Physics3DSystem::sweep(Collider& self, btConvexShape& shape, glm::vec3 from,
                                                                glm::vec3 to) {
    // A move this short has no usable direction and counts as meeting nothing.
    if (glm::length(to - from) < 1e-7f) return std::nullopt;
    btVector3 f = bt(from), t = bt(to);
    SweepCallback cb(self, f, t);
    // Both ends use the identity rotation, so the shape is swept without turning, whatever the
    // character's own rotation.
    world_->convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), f),
                            btTransform(btQuaternion::getIdentity(), t), cb);
    if (!cb.hasHit()) return std::nullopt;
    SweepHit hit;
    hit.fraction = cb.m_closestHitFraction;
    hit.point = gl(cb.m_hitPointWorld);
    glm::vec3 n = gl(cb.m_hitNormalWorld);
    // Without a usable normal, the surface is taken to face straight against the move.
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : glm::normalize(from - to);
    hit.collider = colliderOf(cb.m_hitCollisionObject);
    return hit;
}

glm::vec3 Physics3DSystem::penetration(Collider& self, btConvexShape& shape, glm::vec3 at, float tolerance) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    PenetrationCallback cb(self, &probe, tolerance);
    world_->contactTest(&probe, cb);
    btVector3 push(0, 0, 0);
    // Pushes from different colliders add up: (0, 0.02, 0) from a floor and (0.01, 0, 0) from a
    // wall give (0.01, 0.02, 0). A zero result means nothing overlaps by more than the tolerance,
    // or that opposite pushes cancel.
    for (const auto& e : cb.deepest) push += e.second;
    return gl(push);
}

}  // namespace ovalune
