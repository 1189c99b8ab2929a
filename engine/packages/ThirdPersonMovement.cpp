// ThirdPersonMovement: inputs to motion and facing.
#include "engine/packages/ThirdPersonMovement.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/packages/MovementInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace ovalune {

// Turns the movement inputs into walking and turning. Update() takes a direction from
// desiredDirection(), gives it to the CharacterController as a velocity, then swings the object
// towards it by a limited step. A zero direction stands for locked movement, no input component or
// a stick in the dead zone; the controller is still called then, but the facing stays.
OVALUNE_REGISTER_COMPONENT(ThirdPersonMovement)

namespace {
constexpr float kDeadZone = 0.05f;  // smaller deflections neither walk nor turn

/// `v` flattened onto the ground plane and normalised, or `fallback` when it points up or down.
glm::vec3 flat(glm::vec3 v, glm::vec3 fallback) {
    v.y = 0;
    float len = glm::length(v);
    // A vector this short has no usable direction, and dividing by a zero length would give NaN.
    return len > 1e-4f ? v / len : fallback;
}
}  // namespace

void ThirdPersonMovement::fields(Fields& f) {
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("cameraRelative", cameraRelative);
    f("lockMovement", lockMovement);
    f("controller", controller_);
    f("input", input_);
    f("reportedMissing", reportedMissing_);
}

void ThirdPersonMovement::Start() {
    controller_ = getComponent<CharacterController>();
    input_ = getComponent<MovementInput>();
}

glm::vec3 ThirdPersonMovement::desiredDirection() const {
    MovementInput* in = input_.get();
    if (!in || lockMovement) return glm::vec3(0.0f);
    glm::vec2 m = in->move();
    if (glm::length(m) < kDeadZone) return glm::vec3(0.0f);
    glm::vec3 forward(0, 0, 1), right(1, 0, 0);
    if (cameraRelative)
        if (Camera* cam = Camera::main()) {
            forward = flat(cam->transform().forward(), forward);
            // The fallback is forward turned a quarter to its right: (0, 0, 1) gives (1, 0, 0).
            right = flat(cam->transform().right(), glm::vec3(forward.z, 0, -forward.x));
        }
    // Keeps the stick's length: a deflection of 0.5 straight ahead with moveSpeed 2.5 walks at
    // 1.25 units per second.
    return right * m.x + forward * m.y;
}

void ThirdPersonMovement::Update() {
    // Looks again while a reference is empty, so a component added after Start() is still picked
    // up.
    if (!controller_) controller_ = getComponent<CharacterController>();
    if (!input_) input_ = getComponent<MovementInput>();
    CharacterController* cc = controller_.get();
    if (!cc) {
        if (!reportedMissing_) Log::write(transform().path() + ": ThirdPersonMovement needs a CharacterController; it stays put");
        reportedMissing_ = true;
        return;
    }
    glm::vec3 dir = desiredDirection();
    cc->SimpleMove(dir * moveSpeed);
    if (glm::length(dir) < kDeadZone) return;
    glm::quat target = Mathf::lookRotation(flat(dir, transform().forward()));
    // At 540 degrees per second, a frame of 0.02 s turns at most 10.8 degrees.
    transform().setRotation(Mathf::rotateTowards(transform().rotation(), target, rotationSpeed * Time::deltaTime()));
}

}  // namespace ovalune
