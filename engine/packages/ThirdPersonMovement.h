// ThirdPersonMovement: walks the character with its movement inputs: relative to the main camera's
// view on the ground plane, through its CharacterController with gravity, turning it towards
// where it walks.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ovalune {

class CharacterController;
class MovementInput;

class ThirdPersonMovement : public Behaviour {
    OVALUNE_COMPONENT(ThirdPersonMovement)

    float moveSpeed = 2.5f;       // units per second at full deflection
    float rotationSpeed = 540;    // degrees per second towards the walking direction
    /// Steer relative to the main camera (when there is one) rather than the world's axes.
    bool cameraRelative = true;

    /// While set the inputs are ignored (an action is playing); gravity still pulls.
    bool lockMovement = false;

    void fields(Fields& f) override;
    void Start() override;
    void Update() override;

    /// The ground-plane direction the inputs ask for this frame, length 0..1.
    glm::vec3 desiredDirection() const;

private:
    Ref<CharacterController> controller_;
    Ref<MovementInput> input_;
    bool reportedMissing_ = false;
};

}  // namespace ovalune
