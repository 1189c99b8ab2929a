// Physics2DSystem: the 2D world (Box2D) kept in step with the colliders, bodies and transforms.
#include "engine/physics/Physics2DSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace ovalune {

namespace {
// Keeps a Box2D world in step with the registered colliders and bodies and turns the pairs that
// touch into events. A step flushes old events, runs sync(), steps the world, feeds overlaps and
// contacts to touch(), ends pairs not seen in this step, writes poses back and delivers. pairs_
// carries touching pairs from step to step, while events_ queues what deliver() hands out. The
// pushed poses kept on bodies and colliders tell a move made by code from one made by the
// simulation. Queries read the world as the last sync() left it.
Physics2DSystem* active = nullptr;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

/// Rotation about z of a 3D rotation (the angle of its x axis in the plane), radians.
float angleOf(const glm::quat& q) {
    // Tilt out of the plane is flattened: a quarter turn about z maps the x axis to (0, 1, 0) and
    // gives pi/2, while a half turn about y maps it to (-1, 0, 0) and gives pi.
    glm::vec3 x = q * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// Scale applies first, then rotation, then translation, so products of these matrices from parent
// to child give the child's placement.
glm::mat4 localMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1), t.localScale());
}

/// The plane part (x, y) of a 3D affine map.
glm::mat3 planeOf(const glm::mat4& m) {
    // Column 2, the image of the z axis, is dropped, and the translation in column 3 becomes the
    // third column of a homogeneous 2D matrix.
    return glm::mat3(glm::vec3(m[0].x, m[0].y, 0), glm::vec3(m[1].x, m[1].y, 0), glm::vec3(m[3].x, m[3].y, 1));
}

glm::mat3 scale2(glm::vec3 s) { return glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, 1)); }

b2BodyType toBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Relies on each fixture's user data holding its Collider2D pointer; touch() tolerates null here.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

template <class F>
class QueryCallback final : public b2QueryCallback {
public:
    explicit QueryCallback(F f) : f_(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override {
        f_(fixture);
        // Returning true keeps the query going; false would stop it at the first fixture.
        return true;
    }

private:
    F f_;
};

// Box2D reports fixtures whose enlarged broadphase boxes meet the given box, so f receives
// candidates and has to run its own exact test.
template <class F>
void queryBox(const b2World& w, b2AABB box, F f) {
    QueryCallback<F> cb(std::move(f));
    w.QueryAABB(&cb, box);
}

// A collider built from several fixtures comes up once per fixture, hence the check before adding.
void addUnique(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

}  // namespace

Physics2DSystem::Physics2DSystem() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    // Bodies never sleep: a static trigger moved by code onto a sleeping body would go unseen.
    world_->SetAllowSleeping(false);
    // The system constructed last becomes the one current() returns.
    active = this;
}

Physics2DSystem::~Physics2DSystem() {
    // The engine tears its objects down first; anything still registered only loses its pointers.
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->body_ = c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        // An index of -1 makes a later remove() return at once instead of reaching into a system
        // that is gone.
        c->index_ = -1;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->index_ = -1;
    }
    // A newer system that has already taken the slot keeps it.
    if (active == this) active = nullptr;
}

Physics2DSystem* Physics2DSystem::current() { return Engine::running() ? active : nullptr; }

glm::vec2 Physics2DSystem::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void Physics2DSystem::setGravity(glm::vec2 g) { world_->SetGravity(b2Vec2(g.x, g.y)); }

// ---------------------------------------------------------------- registration

void Physics2DSystem::add(Collider2D& c) {
    if (c.index_ >= 0) return;
    // index_ mirrors the slot in colliders_, which lets remove() work without a search; -1 means
    // not registered.
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    c.key_.clear();
    c.attached_ = nullptr;
    c.reported_ = false;
    // The cleared key and zero stamp make the next sync() build the fixtures whatever the
    // transform's stamp says.
    c.syncedStamp_ = 0;
    attachDirty_ = true;
    collidersDirty_ = true;
}

void Physics2DSystem::remove(Collider2D& c) {
    if (c.index_ < 0) return;
    // Its pairs end now; the exits go out with the next delivery.
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        // Compared by id through the stored references, so both sides of the pair are checked
        // without dereferencing either collider.
        if (p.a.collider.id() == c.id() || p.b.collider.id() == c.id()) {
            // The event copies both sides because the pair is erased right after.
            events_.push_back(Event{Kind::Exit, p.trigger, p.a, p.b, {}, glm::vec2(0)});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    detach(c);
    c.attached_ = nullptr;
    // Swap with the last entry: removing A from [A, B, C] gives [C, B] with C's index set to 0. If
    // c is itself the last entry the assignments do nothing, which is why its index is set to -1
    // only afterwards.
    Collider2D* last = colliders_.back();
    colliders_[static_cast<std::size_t>(c.index_)] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.index_ = -1;
}

void Physics2DSystem::add(Rigidbody2D& rb) {
    if (rb.index_ >= 0) return;
    rb.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    rb.massDirty_ = true;
    attachDirty_ = true;
}

// Order matters: destroying a Box2D body frees its fixtures, so the attached colliders have to let
// go of theirs first.
void Physics2DSystem::remove(Rigidbody2D& rb) {
    if (rb.index_ < 0) return;
    // Its colliders become static at the next sync; pairs that still touch then carry on.
    for (Collider2D* c : colliders_)
        if (c->attached_ == &rb) {
            detach(*c);
            c->attached_ = nullptr;
        }
    if (rb.body_) {
        b2Vec2 v = rb.body_->GetLinearVelocity();
        // The velocities are kept on the component, and syncBody() starts the new body with them
        // if the component is registered again.
        rb.pendingVelocity_ = {v.x, v.y};
        rb.pendingAngular_ = rb.body_->GetAngularVelocity();
        world_->DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    Rigidbody2D* last = bodies_.back();
    bodies_[static_cast<std::size_t>(rb.index_)] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    rb.index_ = -1;
    attachDirty_ = true;
}

// Takes the collider out of the world and resets its sync state, so the next syncCollider() builds
// it afresh. attached_ is left as it is; the callers set it once the old body has been marked for
// a mass update.
void Physics2DSystem::detach(Collider2D& c) {
    // Fixtures go before the body, since DestroyBody would free them and leave the collider with
    // dangling pointers.
    c.destroyFixtures();
    if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
    if (c.attached_) c.attached_->massDirty_ = true;
    c.body_ = nullptr;
    c.key_.clear();
    c.syncedStamp_ = 0;
    collidersDirty_ = true;
}

// ---------------------------------------------------------------- sync

void Physics2DSystem::sync() {
    // The phases depend on each other: attachments decide which body a collider uses, syncBody()
    // creates that body, syncCollider() puts fixtures on it, and updateMass() needs the finished
    // fixtures.
    if (attachDirty_) {
        attachDirty_ = false;
        for (Collider2D* c : colliders_) {
            Rigidbody2D* want = c->getComponentInParent<Rigidbody2D>();
            // A body that is not registered counts as none; the search does not go on to a body
            // further up, and the collider gets a static body of its own.
            if (want && want->index_ < 0) want = nullptr;
            if (want != c->attached_) {
                // Detach while attached_ still names the old body, so that its mass is recomputed
                // without these fixtures.
                detach(*c);
                c->attached_ = want;
            }
        }
    }
    for (Rigidbody2D* rb : bodies_) syncBody(*rb);
    // Colliders follow their transforms' change stamps: with nothing moved, added or edited
    // since the last sync there is nothing to copy.
    bool edited = Collider2D::edits_ != syncedEdits_;
    if (collidersDirty_ || anyDegenerate_ || edited || Transform::latestStamp() != syncedClock_) {
        syncedClock_ = Transform::latestStamp();
        syncedEdits_ = Collider2D::edits_;
        collidersDirty_ = false;
        anyDegenerate_ = false;
        // The range starts inverted so that the first collider sets both ends. With no colliders
        // it stays inverted, and queryRay() returns before using it.
        zMin_ = std::numeric_limits<float>::max();
        zMax_ = std::numeric_limits<float>::lowest();
        for (Collider2D* c : colliders_) {
            std::uint64_t stamp = c->transform().worldStamp();
            // A zero stamp marks a collider that was just added or detached. One that is not
            // simulated is tried again on each pass, as its shape can become usable without its
            // transform moving.
            if (edited || c->syncedStamp_ == 0 || stamp > c->syncedStamp_ || !c->simulated() ||
                c->isTrigger != c->syncedTrigger_) {
                syncCollider(*c);
                c->syncedStamp_ = stamp;
                c->syncedTrigger_ = c->isTrigger;
                anyDegenerate_ = anyDegenerate_ || !c->simulated();
            }
            // Runs for skipped colliders too, using the z_ from their last sync; otherwise the
            // range would cover only those that changed.
            zMin_ = std::min(zMin_, c->z_);
            zMax_ = std::max(zMax_, c->z_);
        }
    }
    for (Rigidbody2D* rb : bodies_)
        if (rb->massDirty_) updateMass(*rb);
}

// Creates the Box2D body on the first call. Later calls copy only settings that differ from
// applied_ and a pose that differs from the one last exchanged, so a body moved by the simulation
// alone is not disturbed.
void Physics2DSystem::syncBody(Rigidbody2D& rb) {
    const Transform& t = rb.transform();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (!rb.body_) {
        b2BodyDef d;
        d.type = toBox2D(rb.bodyType);
        d.position.Set(p.x, p.y);
        d.angle = angleOf(q);
        d.gravityScale = rb.gravityScale;
        d.fixedRotation = rb.freezeRotation;
        d.linearDamping = rb.drag;
        d.angularDamping = rb.angularDrag;
        d.linearVelocity.Set(rb.pendingVelocity_.x, rb.pendingVelocity_.y);
        d.angularVelocity = rb.pendingAngular_;
        d.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
        rb.body_ = world_->CreateBody(&d);
        rb.applied_ = rb.wanted();
        // Two records of one pose: the 3D transform, compared here to spot moves by code, and the
        // 2D body pose, compared in writeBack() to spot moves by the simulation.
        rb.pushedPos_ = p;
        rb.pushedRot_ = q;
        rb.pushedBodyPos_ = {d.position.x, d.position.y};
        rb.pushedBodyAngle_ = d.angle;
        rb.massDirty_ = true;
        return;
    }
    Rigidbody2D::Applied w = rb.wanted();
    if (!(w == rb.applied_)) {
        b2Body* b = rb.body_;
        // Changing the type makes Box2D drop the body's contacts, so it is done only on a real
        // change.
        if (w.bodyType != rb.applied_.bodyType) b->SetType(toBox2D(w.bodyType));
        b->SetGravityScale(w.gravityScale);
        if (w.freezeRotation != rb.applied_.freezeRotation) b->SetFixedRotation(w.freezeRotation);
        b->SetLinearDamping(w.drag);
        b->SetAngularDamping(w.angularDrag);
        rb.applied_ = w;
        // Changing the type or fixed rotation makes Box2D recompute mass from shape densities,
        // which would lose the mass set by updateMass().
        rb.massDirty_ = true;
    }
    // Exact comparison works because writeBack() stores the values it reads back from the
    // transform.
    if (p != rb.pushedPos_ || q != rb.pushedRot_) {
        float a = angleOf(q);
        // This places the body directly and leaves its velocity alone.
        rb.body_->SetTransform(b2Vec2(p.x, p.y), a);
        rb.pushedPos_ = p;
        rb.pushedRot_ = q;
        rb.pushedBodyPos_ = {p.x, p.y};
        rb.pushedBodyAngle_ = a;
    }
}

// Finds the body and the 2D map from collider space into that body's frame, then rebuilds the
// fixtures only if something they depend on changed. An attached collider uses its rigidbody's
// body, so syncBody() must have run first; another gets a static body of its own.
void Physics2DSystem::syncCollider(Collider2D& c) {
    const Transform& t = c.transform();
    b2Body* body;
    glm::mat3 toBody;
    if (Rigidbody2D* rb = c.attached_) {
        body = rb->body_;
        // The body frame has no scale: the body object's scale and the local placements from it
        // down to the collider go into the shape.
        glm::mat4 chain(1);
        // Walks up from the collider and stops below the body's object, putting each parent's
        // matrix on the left. For a collider on the body's own object the loop does not run and
        // the chain stays the identity.
        for (const Transform* x = &t; x && x != &rb->transform(); x = x->parent()) chain = localMatrix(*x) * chain;
        // With a body scale of 2 and a child at local (1, 0), the shape lands at (2, 0) in the
        // body frame.
        toBody = scale2(rb->transform().lossyScale()) * planeOf(chain);
        c.z_ = &t == &rb->transform() ? rb->pushedPos_.z : t.position().z;
    } else {
        glm::vec3 p = t.position();
        glm::quat q = t.rotation();
        // A default b2BodyDef is static, so this body moves only when SetTransform is called
        // below.
        if (!c.ownBody_) {
            b2BodyDef d;
            d.position.Set(p.x, p.y);
            d.angle = angleOf(q);
            c.ownBody_ = world_->CreateBody(&d);
            c.pushedPos_ = p;
            c.pushedRot_ = q;
        } else if (p != c.pushedPos_ || q != c.pushedRot_) {
            c.ownBody_->SetTransform(b2Vec2(p.x, p.y), angleOf(q));
            c.pushedPos_ = p;
            c.pushedRot_ = q;
        }
        body = c.ownBody_;
        // Position and rotation are already in the body, which leaves only scale for the shape.
        toBody = scale2(t.lossyScale());
        c.z_ = p.z;
    }

    std::vector<float>& key = scratchKey_;
    key.clear();
    c.appendShapeKey(key);
    // The key lists the inputs the fixtures are built from: shape, offset, trigger flag, friction,
    // bounciness and the six varying numbers of toBody. A new input to buildFixtures() has to be
    // added here, or changing it would not cause a rebuild.
    key.insert(key.end(), {c.offset->x, c.offset->y, c.isTrigger ? 1.0f : 0.0f, c.friction, c.bounciness, toBody[0][0],
                           toBody[0][1], toBody[1][0], toBody[1][1], toBody[2][0], toBody[2][1]});
    // Keeping the fixtures also keeps Box2D's contacts on them. The body is compared too, because
    // an equal shape on another body still needs new fixtures.
    if (key == c.key_ && c.body_ == body) return;
    // Swapping hands the old key's buffer to scratchKey_ for reuse.
    c.key_.swap(key);
    std::string problem;
    bool ok = c.buildFixtures(body, toBody, problem);
    if (c.attached_) c.attached_->massDirty_ = true;
    // A problem is logged once and again only after a build without one. A build can also succeed
    // and still report a problem, which gets the milder message.
    if (problem.empty()) {
        c.reported_ = false;
    } else if (!c.reported_) {
        c.reported_ = true;
        std::string who = std::string(c.typeName()) + " on '" + t.path() + "'";
        Log::write(ok ? who + " has " + problem
                      : who + " has a degenerate shape (" + problem +
                            "); it takes part in no contacts, triggers or pointer presses until it gets a real one");
    }
}

// Box2D derives mass from density and area; this scales the result to the component's mass. If the
// shapes give mass 2 and inertia 3 and rb.mass is 4, k is 2 and the inertia becomes 6, with the
// centre of mass unchanged. A mass that is zero, negative or not finite keeps the derived values.
void Physics2DSystem::updateMass(Rigidbody2D& rb) {
    rb.massDirty_ = false;
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes, so repeated calls do not scale an already scaled inertia.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (rb.mass > 0 && md.mass > 0 && std::isfinite(rb.mass)) {
        float k = rb.mass / md.mass;
        md.mass = rb.mass;
        md.I *= k;
        b->SetMassData(&md);
    }
}

// ---------------------------------------------------------------- step

void Physics2DSystem::beginFrame() { deliver(); }

void Physics2DSystem::fixedStep() { step(Time::fixedDeltaTime()); }

void Physics2DSystem::step(float dt) {
    deliver();  // exits of colliders switched off since the last delivery
    sync();
    // Raised before any touch() call: a pair whose seenStep differs from this number has not been
    // met in this step.
    ++stepNo_;
    // dt_ divides the move distance below, so a zero, negative or NaN dt falls back to 0.02.
    dt_ = dt > 0 ? dt : 0.02f;

    for (Rigidbody2D* rb : bodies_)
        if (rb->moveTarget_ && rb->body_) {
            b2Vec2 v = rb->body_->GetLinearVelocity();
            rb->savedVelocity_ = {v.x, v.y};
            // The body gets the velocity that covers the distance in one step, so it meets others
            // on the way instead of jumping: 1 unit in 0.02 s becomes 50 units/s.
            glm::vec2 to = (*rb->moveTarget_ - rb->pushedBodyPos_) / dt_;
            rb->body_->SetLinearVelocity(b2Vec2(to.x, to.y));
        }

    for (Rigidbody2D* rb : bodies_)
        if (rb->body_) {
            b2Vec2 v = rb->body_->GetLinearVelocity();
            // Taken after the move velocities are set, so relativeVelocity includes them, and
            // before Box2D applies gravity or contact impulses.
            rb->stepVelocity_ = {v.x, v.y};
        }
    // Before the step, at the poses Box2D's narrow phase sees in it.
    findKinematicOverlaps();
    // Without a body nothing moves and nothing can touch; Box2D would still walk every static body.
    if (!bodies_.empty()) world_->Step(dt_, kVelocityIterations, kPositionIterations);
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
        // Box2D's list also holds pairs whose boxes overlap while their shapes do not touch.
        if (!k->IsTouching()) continue;
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        touch(colliderOf(fa), colliderOf(fb), fa->IsSensor() || fb->IsSensor(), k);
    }
    // Done after the contacts are read, because their world points are computed from the bodies'
    // current poses. The body ends exactly on its target even if the solver held it back, and gets
    // its earlier velocity back.
    for (Rigidbody2D* rb : bodies_)
        if (rb->moveTarget_) {
            if (rb->body_) {
                rb->body_->SetTransform(b2Vec2(rb->moveTarget_->x, rb->moveTarget_->y), rb->body_->GetAngle());
                rb->body_->SetLinearVelocity(b2Vec2(rb->savedVelocity_.x, rb->savedVelocity_.y));
            }
            rb->moveTarget_.reset();
        }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        // The pair was not reported in this step, so it has ended; the exit carries the sides as
        // they were last seen.
        if (it->second.seenStep != stepNo_) {
            events_.push_back(Event{Kind::Exit, it->second.trigger, it->second.a, it->second.b, {}, glm::vec2(0)});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // Poses are written before delivery so that handlers read transforms that match the contacts.
    writeBack();
    deliver();
}

void Physics2DSystem::findKinematicOverlaps() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            queryBox(*world_, f->GetAABB(0), [&](b2Fixture* o) {
                b2Body* ob = o->GetBody();
                if (ob == body || ob->GetType() == b2_dynamicBody) return;  // Box2D pairs those itself
                if (!f->IsSensor() && !o->IsSensor()) return;  // solid pairs without a dynamic body stay silent
                // Two kinematic bodies would each find the other; the one at the lower address
                // reports the pair.
                if (ob->GetType() == b2_kinematicBody && ob < body) return;  // the other body's turn finds it
                // The box query yields candidates only, so the shapes themselves are tested at the
                // bodies' poses.
                if (b2TestOverlap(f->GetShape(), 0, o->GetShape(), 0, body->GetTransform(), ob->GetTransform()))
                    touch(colliderOf(f), colliderOf(o), true, nullptr);
            });
        }
    }
}

// Records that two colliders touch in this step. The first call for a pair in a step queues its
// enter or stay event; later calls, from further fixtures of the same colliders, only add their
// contact points to it.
void Physics2DSystem::touch(Collider2D* ca, Collider2D* cb, bool trigger, b2Contact* contact) {
    if (!ca || !cb || ca == cb) return;
    // Ordering by id gives one key per pair, whichever order Box2D reports the fixtures in.
    bool swapped = packId(ca->id()) > packId(cb->id());
    if (swapped) std::swap(ca, cb);
    auto side = [](Collider2D* c) { return Side{Ref<Collider2D>(c), Ref<Rigidbody2D>(c->attached_), Ref<GameObject>(c->gameObject())}; };
    auto [it, inserted] = pairs_.try_emplace(PairKey{packId(ca->id()), packId(cb->id())});
    Pair& p = it->second;
    if (inserted || p.seenStep != stepNo_) {
        Kind kind = inserted ? Kind::Enter : Kind::Stay;
        if (!inserted && p.trigger != trigger) {
            // Became (or stopped being) a trigger while touching: the old kind ends, the new begins.
            events_.push_back(Event{Kind::Exit, p.trigger, p.a, p.b, {}, glm::vec2(0)});
            kind = Kind::Enter;
        }
        // The sides are refreshed because a collider can have moved to another rigidbody since the
        // last step.
        p.a = side(ca);
        p.b = side(cb);
        p.trigger = trigger;
        p.seenStep = stepNo_;
        // The index stays valid while contacts are gathered, since events_ is only appended to
        // until deliver() runs at the end of the step.
        p.event = events_.size();
        events_.push_back(Event{kind, trigger, p.a, p.b, {}, glm::vec2(0)});
        if (!trigger && !spareContacts_.empty()) {
            events_.back().contacts.swap(spareContacts_.back());
            spareContacts_.pop_back();
        }
        if (!trigger) {
            // As they met: the velocities going into the step, before the contact pushed back.
            auto velocity = [](Collider2D* c) { return c->attached_ ? c->attached_->stepVelocity_ : glm::vec2(0); };
            // A collider without a rigidbody counts as still: if a falls at (0, -5) onto a static
            // b, the result is (0, 5).
            events_.back().relativeVelocity = velocity(cb) - velocity(ca);
        }
    }
    if (!contact || trigger) return;
    b2WorldManifold m;
    contact->GetWorldManifold(&m);
    // When the colliders were swapped, Box2D's normal runs from b to a and has to be negated to
    // match the stored order.
    float flip = swapped ? -1.0f : 1.0f;  // Box2D's normal points from its fixture A to B
    Event& e = events_[p.event];
    for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
        e.contacts.push_back(ContactPoint2D{{m.points[i].x, m.points[i].y}, glm::vec2(m.normal.x, m.normal.y) * flip, m.separations[i]});
}

void Physics2DSystem::writeBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        b2Vec2 bp = b->GetPosition();
        float ba = b->GetAngle();
        // An unmoved body leaves its transform untouched, so its change stamp does not advance and
        // sync() can skip the colliders.
        if (bp.x == rb->pushedBodyPos_.x && bp.y == rb->pushedBodyPos_.y && ba == rb->pushedBodyAngle_) continue;
        Transform& t = rb->transform();
        t.setPosition({bp.x, bp.y, rb->pushedPos_.z});
        // Only the turn since the last exchange is applied, about the world z axis, so tilt about
        // x or y survives: from 0.5 to 0.7 the object turns by 0.2.
        if (ba != rb->pushedBodyAngle_) t.setRotation(glm::angleAxis(ba - rb->pushedBodyAngle_, glm::vec3(0, 0, 1)) * rb->pushedRot_);
        // Read back instead of reusing the values just set, because rounding through parent
        // transforms could differ and syncBody() would take that for a move by code.
        rb->pushedPos_ = t.position();
        rb->pushedRot_ = t.rotation();
        rb->pushedBodyPos_ = {bp.x, bp.y};
        rb->pushedBodyAngle_ = ba;
    }
}

// ---------------------------------------------------------------- delivery

void Physics2DSystem::deliver() {
    if (delivering_) return;  // the running delivery picks up what handlers add
    delivering_ = true;
    // The size is read on each pass, so events queued by handlers are delivered in this same loop.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Event e = std::move(events_[i]);  // handlers may add events (and move the vector)
        deliverSide(e, true);
        deliverSide(e, false);
        if (spareContacts_.size() < 256) {  // keep the buffer for the next step's contacts
            e.contacts.clear();
            spareContacts_.push_back(std::move(e.contacts));
        }
    }
    events_.clear();
    delivering_ = false;
}

// Calls the handlers on one side of the event, presenting the data from that side. The object can
// vanish or go inactive between the event and its delivery, so it is looked up first.
void Physics2DSystem::deliverSide(Event& e, bool toA) {
    const Side& me = toA ? e.a : e.b;
    const Side& other = toA ? e.b : e.a;
    GameObject* g = me.object.get();
    if (!g || !g->activeInHierarchy()) return;

    Collision2D col;
    const char* phase;
    if (e.trigger) {
        phase = e.kind == Kind::Enter ? "OnTriggerEnter2D" : e.kind == Kind::Stay ? "OnTriggerStay2D" : "OnTriggerExit2D";
    } else {
        phase = e.kind == Kind::Enter ? "OnCollisionEnter2D" : e.kind == Kind::Stay ? "OnCollisionStay2D" : "OnCollisionExit2D";
        col.collider = other.collider;
        col.otherCollider = me.collider;
        col.rigidbody = other.body;
        col.otherRigidbody = me.body;
        col.object = other.object;
        col.contacts.swap(e.contacts);  // lent for the calls, given back below
        // Either way the handler gets normals pointing from the other collider towards its own,
        // and below the other's velocity minus its own.
        if (toA)  // stored normals point from a to b
            for (ContactPoint2D& cp : col.contacts) cp.normal = -cp.normal;
        col.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
    }
    // The destructor returns the contacts on the early return too, and undoes the flip so that the
    // call for side b finds the stored direction again.
    struct GiveBack {
        Collision2D& col;
        Event& e;
        bool toA;
        ~GiveBack() {
            if (e.trigger) return;
            col.contacts.swap(e.contacts);
            if (toA)
                for (ContactPoint2D& cp : e.contacts) cp.normal = -cp.normal;
        }
    } giveBack{col, e, toA};
    Engine& engine = Engine::current();
    // Indexed with a fresh size each time, because a handler can add or remove components and
    // invalidate iterators.
    for (std::size_t i = 0; i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        if (c->isDestroyed()) continue;
        engine.guarded(*c, phase, [&] {
            if (e.trigger) {
                // Looked up again for each component, so once a handler destroys the other
                // collider the next ones get null.
                Collider2D* oc = other.collider.get();
                if (e.kind == Kind::Enter) c->OnTriggerEnter2D(oc);
                else if (e.kind == Kind::Stay) c->OnTriggerStay2D(oc);
                else c->OnTriggerExit2D(oc);
            } else {
                if (e.kind == Kind::Enter) c->OnCollisionEnter2D(col);
                else if (e.kind == Kind::Stay) c->OnCollisionStay2D(col);
                else c->OnCollisionExit2D(col);
            }
        });
        // g is a raw pointer, so the loop must not touch it again once the reference reads null.
        if (!me.object.get()) return;  // a handler destroyed the object at once
    }
}

// ---------------------------------------------------------------- queries

void Physics2DSystem::queryPoint(glm::vec2 p, std::vector<Collider2D*>& out) const {
    b2Vec2 q(p.x, p.y);
    b2AABB box;
    // The small margin gives the broadphase a box with some extent; TestPoint then decides at the
    // exact point.
    box.lowerBound = q - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = q + b2Vec2(b2_epsilon, b2_epsilon);
    queryBox(*world_, box, [&](b2Fixture* f) {
        if (f->TestPoint(q)) addUnique(out, colliderOf(f));
    });
}

void Physics2DSystem::queryCircle(glm::vec2 c, float radius, std::vector<Collider2D*>& out) const {
    // The negated test also sends a NaN radius to the point query.
    if (!(radius > 0)) return queryPoint(c, out);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at(b2Vec2(c.x, c.y), b2Rot(0));
    b2AABB box;
    box.lowerBound.Set(c.x - radius, c.y - radius);
    box.upperBound.Set(c.x + radius, c.y + radius);
    queryBox(*world_, box, [&](b2Fixture* f) {
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())) addUnique(out, colliderOf(f));
    });
}

// Box2D's ray cast does not report a shape that contains the start point, so a caller who wants
// those needs queryPoint(a) as well.
void Physics2DSystem::querySegment(glm::vec2 a, glm::vec2 b, std::vector<SegmentHit>& out) const {
    // Box2D requires a ray of non-zero length; out is left as it was.
    if (glm::length(b - a) <= b2_epsilon) return;
    class Callback final : public b2RayCastCallback {
    public:
        std::vector<SegmentHit>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            out->push_back(SegmentHit{colliderOf(f), {p.x, p.y}, {n.x, n.y}, fraction});
            // Returning 1 goes on without shortening the ray, whereas returning the fraction would
            // cut off farther hits.
            return 1;  // all of them
        }
    } cb;
    cb.out = &out;
    world_->RayCast(&cb, b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
    // Sorting and the merge below cover the whole of out, including entries the caller left in it.
    // The sort must come first, as the merge keeps the first hit of each collider.
    std::stable_sort(out.begin(), out.end(), [](const SegmentHit& x, const SegmentHit& y) { return x.fraction < y.fraction; });
    // A collider made of several pieces reports once, at its nearest piece.
    std::vector<SegmentHit> unique;
    for (const SegmentHit& h : out)
        if (std::none_of(unique.begin(), unique.end(), [&](const SegmentHit& u) { return u.collider == h.collider; })) unique.push_back(h);
    out.swap(unique);
}

void Physics2DSystem::queryRay(const Ray& ray, float maxDistance, std::vector<std::pair<Collider2D*, float>>& out) const {
    // A ray almost parallel to the planes would divide by nearly zero. The empty check also guards
    // the inverted z range.
    if (colliders_.empty() || std::abs(ray.direction.z) < 1e-6f) return;
    // The part of the ray between the nearest and farthest collider planes, as a box in the plane.
    float t0 = (zMin_ - ray.origin.z) / ray.direction.z, t1 = (zMax_ - ray.origin.z) / ray.direction.z;
    // A ray heading towards lower z reaches zMax_ first. From z = -10 with direction z = 1 and
    // colliders at z 0 to 5, t runs from 10 to 15, and a maxDistance of 12 cuts it to 10 to 12.
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, maxDistance);
    // All collider planes lie behind the origin or beyond maxDistance.
    if (t0 > t1) return;
    glm::vec3 p0 = ray.getPoint(t0), p1 = ray.getPoint(t1);
    b2AABB box;
    // A ray straight along z gives p0 and p1 the same x and y, so the margin keeps the box from
    // shrinking to a point.
    box.lowerBound.Set(std::min(p0.x, p1.x) - b2_linearSlop, std::min(p0.y, p1.y) - b2_linearSlop);
    box.upperBound.Set(std::max(p0.x, p1.x) + b2_linearSlop, std::max(p0.y, p1.y) + b2_linearSlop);
    queryBox(*world_, box, [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        // Each collider is tested where the ray crosses its own plane, since the box spans the
        // whole z range.
        float t = (c->z_ - ray.origin.z) / ray.direction.z;
        if (t < 0 || t > maxDistance) return;
        glm::vec3 p = ray.getPoint(t);
        if (!f->TestPoint(b2Vec2(p.x, p.y))) return;
        // One entry per collider even if several fixtures hold the point; they share one plane and
        // so the same t. The results are left unsorted.
        if (std::none_of(out.begin(), out.end(), [&](const auto& h) { return h.first == c; })) out.emplace_back(c, t);
    });
}

}  // namespace ovalune
