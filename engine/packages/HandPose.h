// HandPose: on a hand bone; after the animation of each frame the fingers below it copy the local
// rotations of the matching transforms below the pose root (matched by child order), blended by
// the weight. An empty pose root leaves the animated fingers alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ovalune {

class HandPose : public Behaviour {
    OVALUNE_COMPONENT(HandPose)

    Ref<Transform> poseRoot;
    float weight = 1;  // 0..1

    void fields(Fields& f) override;
    void LateUpdate() override;

    void setPoseRoot(Transform* root) { poseRoot = root; }
};

}  // namespace ovalune
