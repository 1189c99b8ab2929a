// SOMobileFXFlyOutGUI: the fly-out's end.
#include "world/SOMobileFXFlyOutGUI.h"

#include "engine/anim/Animation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"

namespace ovalune {

// Ends a fly-out on request: it starts the animation on another object and schedules its own
// object for destruction.
OVALUNE_REGISTER_COMPONENT(SOMobileFXFlyOutGUI)

namespace {
constexpr double kLinger = 2;  // seconds the element stays after the fly-out
}

void SOMobileFXFlyOutGUI::fields(Fields& f) {
    // The base adds its own two references; without this call they would be missing from this
    // component's fields.
    SOmobileFX_Abstract::fields(f);
    f("animatedObject", animatedObject);
}

void SOMobileFXFlyOutGUI::operations(Operations<SOMobileFXFlyOutGUI>& o) {
    o.on("FlyOutEnded", &SOMobileFXFlyOutGUI::FlyOutEnded);
}

void SOMobileFXFlyOutGUI::FlyOutEnded() {
    Animation* anim = animatedObject ? animatedObject->getComponent<Animation>() : nullptr;
    if (anim) {
        anim->play();
    } else {
        Log::write("SOMobileFXFlyOutGUI: '" + name() + "' has no animated object with an Animation to play");
    }
    // Outside the branch, so a missing animation is logged but the element is still removed.
    destroy(gameObject(), kLinger);
}

}  // namespace ovalune
