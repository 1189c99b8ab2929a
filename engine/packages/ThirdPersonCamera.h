// ThirdPersonCamera: the character package's follow camera: keeps a camera at a fixed offset from
// its target in world axes, looking at it, and eases after it as it walks. The offset does not turn
// with the target, so steering relative to the camera means the same wherever the target goes.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ovalune {

class ThirdPersonCamera : public Behaviour {
    OVALUNE_COMPONENT(ThirdPersonCamera)

    Ref<Transform> target;           // the followed character; empty: nothing moves
    Ref<Transform> cameraTransform;  // the camera moved; empty: this object
    glm::vec3 offset{0, 4, -6};      // metres from the target to the camera, world axes
    glm::vec3 lookOffset{0, 1, 0};   // the point looked at, from the target's origin, world axes
    /// How quickly the camera closes the gap, per second (exponential easing); 0 follows at once.
    float followSpeed = 6;

    void fields(Fields& f) override;
    /// Each time it comes on, the camera jumps to its place instead of gliding from afar.
    void OnEnable() override { snap_ = true; }
    /// After the target has moved this frame.
    void LateUpdate() override;

private:
    bool snap_ = true;
    bool reportedNoTarget_ = false;
};

}  // namespace ovalune
