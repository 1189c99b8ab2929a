// RotateCameraAround: a camera that orbits a point of interest about the world vertical, facing it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class RotateCameraAround : public Behaviour {
    OVALUNE_COMPONENT(RotateCameraAround)

    Ref<GameObject> cam;              // the main camera's object when left unset
    Ref<Transform> ObjectLookAt;
    float speed = 10;                 // degrees per second

    void fields(Fields& f) override;
    void Start() override;
    void Update() override;
};

}  // namespace ovalune
