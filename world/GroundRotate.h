// GroundRotate: a turntable prop: turns slowly about the world vertical, whatever its own tilt.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class GroundRotate : public Behaviour {
    OVALUNE_COMPONENT(GroundRotate)

    void fields(Fields& f) override;
    void Start() override;
    void Update() override;

private:
    Ref<Transform> localTransform;
};

}  // namespace ovalune
