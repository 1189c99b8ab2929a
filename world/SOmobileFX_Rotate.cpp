// SOmobileFX_Rotate: the spin step.
#include "world/SOmobileFX_Rotate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Turns the transform stored by the base's Awake a little each frame, about its own axes.
OVALUNE_REGISTER_COMPONENT(SOmobileFX_Rotate)

void SOmobileFX_Rotate::fields(Fields& f) {
    SOmobileFX_Abstract::fields(f);
    f("rotation", rotation);
}

void SOmobileFX_Rotate::Update() {
    // A rotation of 90 on y gives 1.8 degrees in 0.02 s.
    if (Transform* t = singleTransform()) t->rotate(rotation * Time::deltaTime(), Space::Self);
}

}  // namespace ovalune
