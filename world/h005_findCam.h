// h005_findCam: keeps a door's number label facing the way the camera looks, so it reads upright.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"

namespace ovalune {

class Transform;

class h005_findCam : public Behaviour {
    OVALUNE_COMPONENT(h005_findCam)

    Ref<Transform> Target;  // the main camera's transform, taken at the first frame

    void fields(Fields& f) override;

    void Start() override;
    void Update() override;
};

}  // namespace ovalune
