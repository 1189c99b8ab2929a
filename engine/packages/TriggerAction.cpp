// TriggerAction: an action spot and its facing test.
#include "engine/packages/TriggerAction.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

// Holds an action spot's settings and decides whether a character may use it.
OVALUNE_REGISTER_COMPONENT(TriggerAction)

void TriggerAction::fields(Fields& f) {
    f("animationName", animationName);
    f("promptMessage", promptMessage);
    f("alignmentTarget", alignmentTarget);
    f("useTriggerRotation", useTriggerRotation);
    f("forwardFacing", forwardFacing);
}

bool TriggerAction::canUse(const Transform& user) const {
    if (!enabled()) return false;
    if (!forwardFacing) return true;
    // Unit vectors an angle a apart lie 2 sin(a/2) from each other: 30 degrees gives about 0.52
    // and passes, 60 gives 1 and fails.
    return glm::distance(user.forward(), transform().forward()) <= kForwardTolerance;
}

}  // namespace ovalune
