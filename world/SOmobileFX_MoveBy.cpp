// SOmobileFX_MoveBy: the drift step.
#include "world/SOmobileFX_MoveBy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Moves the transform stored by the base's Awake a little each frame, along its own axes.
OVALUNE_REGISTER_COMPONENT(SOmobileFX_MoveBy)

void SOmobileFX_MoveBy::fields(Fields& f) {
    SOmobileFX_Abstract::fields(f);
    f("moveby", moveby);
}

void SOmobileFX_MoveBy::Update() {
    // A moveby of 3 on x gives 0.06 units in 0.02 s.
    if (Transform* t = singleTransform()) t->translate(moveby * Time::deltaTime(), Space::Self);
}

}  // namespace ovalune
