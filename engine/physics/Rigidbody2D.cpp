// Rigidbody2D: puts its object (and the 2D colliders on it and below it) under the 2D simulation.
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2DSystem.h"

namespace ovalune {

// Fronts a Box2D body that may not exist yet. Velocities are read from the body when there is one
// and from the pending values otherwise, while position and rotation come from the transform.
// Angular speed is in degrees for callers and in radians inside.
OVALUNE_REGISTER_COMPONENT(Rigidbody2D)

void Rigidbody2D::fields(Fields& f) {
    f("bodyType", bodyType);
    f("gravityScale", gravityScale);
    f("freezeRotation", freezeRotation);
    f("mass", mass);
    f("drag", drag);
    f("angularDrag", angularDrag);
}

void Rigidbody2D::OnEnable() {
    if (Physics2DSystem* s = Physics2DSystem::current()) s->add(*this);
}

void Rigidbody2D::OnDisable() {
    if (Physics2DSystem* s = Physics2DSystem::current()) s->remove(*this);
}

Rigidbody2D::~Rigidbody2D() {
    // A slot of 0 or more means the system still lists this body, and the entry must go before the
    // memory does.
    if (index_ >= 0)
        if (Physics2DSystem* s = Physics2DSystem::current()) s->remove(*this);
}

glm::vec2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(glm::vec2 v) {
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : pendingAngular_) * Mathf::Rad2Deg;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    // Stored in the unit Box2D uses: 90 degrees/s becomes about 1.571, and angularVelocity() turns
    // it back.
    pendingAngular_ = degreesPerSecond * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(pendingAngular_);
}

glm::vec2 Rigidbody2D::position() const { return glm::vec2(transform().position()); }

void Rigidbody2D::setPosition(glm::vec2 p) {
    Transform& t = transform();
    t.setPosition({p.x, p.y, t.position().z});
}

float Rigidbody2D::rotation() const {
    // The angle is that of the turned x axis seen in the plane, so it lies between -180 and 180: a
    // turn of 270 reads as -90.
    glm::vec3 x = transform().rotation() * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x) * Mathf::Rad2Deg;
}

// Only noted here; a second call before the step replaces the first target.
void Rigidbody2D::movePosition(glm::vec2 p) { moveTarget_ = p; }

void Rigidbody2D::addForce(glm::vec2 force, bool impulse) {
    // Pending changes go to the simulation first, so that body_ is tested in its current state. If
    // there is still no body the force is dropped, whereas a velocity would be kept.
    if (Physics2DSystem* s = Physics2DSystem::current()) s->sync();
    if (!body_) return;
    if (impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

}  // namespace ovalune
