// GroundRotate: the turn step.
#include "world/GroundRotate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Turns its object about the world's vertical axis: Start stores the object's own transform, and
// Update turns it by 5 degrees per second times the frame time, so 0.02 s adds 0.1 degree.
OVALUNE_REGISTER_COMPONENT(GroundRotate)

namespace {
constexpr float kDegreesPerSecond = 5;
}

void GroundRotate::fields(Fields& f) { f("localTransform", localTransform); }

void GroundRotate::Start() { localTransform = &transform(); }

void GroundRotate::Update() {
    if (Transform* t = localTransform.get()) {
        t->rotate(glm::vec3(0, 1, 0), kDegreesPerSecond * Time::deltaTime(), Space::World);
    }
}

}  // namespace ovalune
