// CharacterController: collide-and-slide movement of an upright capsule through Bullet sweeps.
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics3DSystem.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(CharacterController)

namespace {

// Sweeps stop this short of a surface, so the next move does not start touching it.
constexpr float kBackoff = 1e-3f;
// Overlaps shallower than this are resting contact, not something to push out of.
constexpr float kPenetrationTolerance = 2e-3f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
const glm::vec3 kUp(0, 1, 0);

}  // namespace

void CharacterController::fields(Fields& f) {
    Collider::fields(f);
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("slopeLimit", slopeLimit);
    f("stepOffset", stepOffset);
    f("skinWidth", skinWidth);
    f("minMoveDistance", minMoveDistance);
}

float CharacterController::worldRadius(glm::vec3 scale) const {
    return radius * std::max(std::abs(scale.x), std::abs(scale.z));
}

float CharacterController::worldHalfHeight(glm::vec3 scale) const {
    return std::max(height * std::abs(scale.y) * 0.5f, worldRadius(scale));
}

Bounds CharacterController::bounds() const {
    Pose p = worldPose();
    float r = std::max(worldRadius(p.scale), 0.0f);
    float hh = std::max(worldHalfHeight(p.scale), 0.0f);
    return Bounds(p.position + p.rotation * (center * p.scale), glm::vec3(2 * r, 2 * hh, 2 * r));
}

Collider::ShapeKey CharacterController::shapeKey(glm::vec3 scale) const {
    ShapeKey k;
    k.values = {worldRadius(scale), worldHalfHeight(scale), std::max(skinWidth, 0.0f)};
    return k;
}

// The world holds the capsule grown by the skin: what it sweeps with is what triggers and rays see.
std::unique_ptr<btCollisionShape> CharacterController::makeShape(glm::vec3 scale, ColliderBody&, std::string& problem) {
    float r = worldRadius(scale);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(worldHalfHeight(scale))) {
        problem = radius > 0 ? "scale 0 leaves it no size" : "radius " + number(radius) + " is not positive";
        return nullptr;
    }
    float skin = std::max(skinWidth, 0.0f);
    float segment = 2 * (worldHalfHeight(scale) - r);
    return std::make_unique<btCapsuleShape>(r + skin, segment);
}

CollisionFlags CharacterController::Move(glm::vec3 motion) {
    if (!isActiveAndEnabled() || !system_) return CollisionFlags::None;
    Physics3DSystem& sys = *system_;
    sys.sync();
    float dt = Time::deltaTime();
    if (!simulated()) {  // degenerate: the object still moves, through everything
        transform().setPosition(transform().position() + motion);
        velocity_ = dt > 0 ? motion / dt : glm::vec3(0);
        collisionFlags_ = CollisionFlags::None;
        return collisionFlags_;
    }
    auto& shape = static_cast<btConvexShape&>(*body_->shape);
    const glm::vec3 start = body_->position;
    glm::vec3 pos = start;

    // Something moved into the capsule since the last move (or it was placed inside): step out.
    for (int i = 0; i < kRecoverIterations; ++i) {
        glm::vec3 push = sys.penetration(*this, shape, pos, kPenetrationTolerance);
        if (glm::length(push) < kPenetrationTolerance) break;
        pos += push;
    }

    struct Hit {
        Collider* collider;
        glm::vec3 point, normal;
    };
    struct Outcome {
        glm::vec3 pos;
        CollisionFlags flags = CollisionFlags::None;
        std::vector<Hit> hits;
        bool landed = false;
        glm::vec3 ground{0, 1, 0};  // normal and point of the contact it came down on
        glm::vec3 groundPoint{0};
    };
    const float cosLimit = std::cos(Mathf::clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const glm::vec3 lateral(motion.x, 0, motion.z);

    auto sweepTo = [&](glm::vec3 from, glm::vec3 delta, Outcome& o, CollisionFlags flag) -> std::optional<Physics3DSystem::SweepHit> {
        auto hit = sys.sweep(*this, shape, from, from + delta);
        if (hit) {
            o.flags = o.flags | flag;
            o.hits.push_back({hit->collider, hit->point, hit->normal});
        }
        return hit;
    };
    // Moves `from` by `delta` (vertical passes): as far as the first surface, less the backoff.
    auto vertical = [&](glm::vec3& p, float amount, Outcome& o, CollisionFlags flag) -> float {
        if (std::abs(amount) < 1e-7f) return 0;
        glm::vec3 delta = kUp * amount;
        auto hit = sweepTo(p, delta, o, flag);
        float travel = hit ? std::max(0.0f, std::abs(amount) * hit->fraction - kBackoff) : std::abs(amount);
        p += kUp * (amount > 0 ? travel : -travel);
        if (hit && amount < 0) {
            o.landed = true;
            o.ground = hit->normal;
            o.groundPoint = hit->point;
        }
        return travel;
    };
    auto slide = [&](glm::vec3& p, glm::vec3 delta, Outcome& o) {
        glm::vec3 remaining = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(remaining);
            if (len < 1e-6f) break;
            glm::vec3 dir = remaining / len;
            auto hit = sys.sweep(*this, shape, p, p + remaining);
            if (!hit) {
                p += remaining;
                break;
            }
            float travel = std::max(0.0f, len * hit->fraction - kBackoff);
            p += dir * travel;
            glm::vec3 n = hit->normal;
            bool walkable = n.y >= cosLimit;
            o.hits.push_back({hit->collider, hit->point, n});
            if (!walkable) o.flags = o.flags | CollisionFlags::Sides;
            glm::vec3 rest = dir * (len - travel);
            if (walkable) {
                rest -= n * glm::dot(rest, n);  // follow the slope up or down
            } else {
                // A wall (or a slope too steep to climb): slide along it horizontally only.
                glm::vec3 nh(n.x, 0, n.z);
                if (glm::length(nh) < 1e-6f) break;
                nh = glm::normalize(nh);
                rest -= nh * glm::dot(rest, nh);
            }
            if (glm::dot(rest, delta) <= 0) break;  // would turn back: stuck in a corner
            remaining = rest;
        }
    };
    // Up by the step (and any upward motion), across, then down by the step (and any downward motion).
    auto attempt = [&](float step) {
        Outcome o;
        o.pos = pos;
        float up = std::max(motion.y, 0.0f);
        float climbed = vertical(o.pos, up + step, o, motion.y > 0 ? CollisionFlags::Above : CollisionFlags::None);
        float stepUsed = std::min(step, climbed);
        slide(o.pos, lateral, o);
        vertical(o.pos, -(stepUsed + std::max(-motion.y, 0.0f)), o, CollisionFlags::Below);
        return o;
    };

    Outcome outcome;
    if (glm::length(motion) < minMoveDistance) {
        outcome.pos = pos;
        outcome.flags = collisionFlags_;
    } else {
        bool wasGrounded = isGrounded();
        float step = 0;
        if (wasGrounded && glm::length(lateral) > 1e-6f)
            step = Mathf::clamp(stepOffset, 0.0f, 2 * worldHalfHeight(worldPose().scale));
        outcome = attempt(step);
        // The step must not lift it onto a surface too steep to stand on. The rounded bottom
        // meets a ledge's edge at a steep angle, so an edge counts as ground when it is no higher
        // than the step and the surface just beyond it is walkable.
        if (step > 0 && outcome.landed && outcome.ground.y < cosLimit && outcome.pos.y > pos.y + 1e-4f) {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            float feet = pos.y - static_cast<float>(capsule.getHalfHeight() + capsule.getRadius());
            glm::vec3 ahead = glm::normalize(lateral) * 0.01f;
            Physics3DSystem::Filter below;
            below.ignore = this;
            auto floor = sys.raycast(Ray(outcome.groundPoint + ahead + kUp * 0.05f, -kUp), 0.1f, below, false);
            bool ledge = outcome.groundPoint.y - feet <= step + 1e-3f && !floor.empty() && floor[0].normal.y >= cosLimit;
            if (!ledge) outcome = attempt(0);
        }
    }

    glm::vec3 moved = outcome.pos - start;
    transform().setPosition(transform().position() + moved);
    sys.place(*this, outcome.pos);
    velocity_ = dt > 0 ? moved / dt : glm::vec3(0);
    collisionFlags_ = outcome.flags;

    // Hits go out after the move is complete, so a handler may move the character again.
    if (!outcome.hits.empty()) {
        float len = glm::length(motion);
        glm::vec3 dir = len > 0 ? motion / len : glm::vec3(0);
        std::vector<Ref<Component>> receivers;
        for (auto& c : gameObject().components()) receivers.emplace_back(c.get());
        Engine& engine = Engine::current();
        for (const Hit& h : outcome.hits) {
            ControllerColliderHit hit;
            hit.controller = this;
            hit.collider = h.collider;
            hit.point = h.point;
            hit.normal = h.normal;
            hit.moveDirection = dir;
            hit.moveLength = len;
            for (auto& ref : receivers)
                if (Component* c = ref.get(); c && !c->isDestroyed())
                    engine.guarded(*c, "OnControllerColliderHit", [&] { c->OnControllerColliderHit(hit); });
        }
    }
    return outcome.flags;
}

bool CharacterController::SimpleMove(glm::vec3 speed) {
    float dt = Time::deltaTime();
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += Physics::gravity().y * dt;
    Move(glm::vec3(speed.x, 0, speed.z) * dt + kUp * (fallSpeed_ * dt));
    return isGrounded();
}

}  // namespace ovalune
