// Rigidbody: a body for the 3D step, kinematic or simply simulated.
#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics3DSystem.h"

namespace ovalune {

// Holds a 3D body's settings and its requests for the physics step, and joins or leaves
// Physics3DSystem as it is enabled or disabled. Moves and plain forces are only stored, while an
// impulse changes velocity at once.
OVALUNE_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::fields(Fields& f) {
    f("isKinematic", isKinematic);
    f("useGravity", useGravity);
    f("mass", mass);
    f("drag", drag);
    f("velocity", velocity);
}

void Rigidbody::OnEnable() {
    ++changeCount_;
    if (Physics3DSystem* s = Physics3DSystem::current()) s->add(*this);
}

void Rigidbody::OnDisable() {
    ++changeCount_;
    if (Physics3DSystem* s = Physics3DSystem::current()) s->remove(*this);
}

void Rigidbody::OnDestroy() { ++changeCount_; }

void Rigidbody::movePosition(glm::vec3 p) { movePosition_ = p; }
void Rigidbody::moveRotation(glm::quat q) { moveRotation_ = glm::normalize(q); }

void Rigidbody::addForce(glm::vec3 force, bool impulse) {
    if (impulse) {
        // An impulse of 10 at mass 2 adds 5 units/s; a mass of 0 or less ignores it, which avoids
        // the division by zero.
        if (mass > 0) velocity += force / mass;
    } else {
        // Forces add up: two calls with 3 leave 6 for the step.
        force_ += force;
    }
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

}  // namespace ovalune
