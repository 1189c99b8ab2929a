// RotateObjectC: the spin step.
#include "world/RotateObjectC.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Turns the object each frame by three per-axis rates scaled by frame time, so the spin keeps its
// pace at any frame rate.
OVALUNE_REGISTER_COMPONENT(RotateObjectC)

void RotateObjectC::fields(Fields& f) {
    f("rotateX", rotateX);
    f("rotateY", rotateY);
    f("rotateZ", rotateZ);
}

void RotateObjectC::Update() {
    // With rotateY at 5, a 0.02 s frame turns 0.1 degrees.
    transform().rotate(glm::vec3(rotateX, rotateY, rotateZ) * Time::deltaTime(), Space::Self);
}

}  // namespace ovalune
