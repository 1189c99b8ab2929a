// RotateObjectC: a prop that spins about its own axes at a steady rate.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class RotateObjectC : public Behaviour {
    OVALUNE_COMPONENT(RotateObjectC)

    // Degrees per second about the object's own axes.
    float rotateX = 0;
    float rotateY = 5;
    float rotateZ = 0;

    void fields(Fields& f) override;
    void Update() override;
};

}  // namespace ovalune
