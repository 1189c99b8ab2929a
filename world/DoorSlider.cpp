// DoorSlider: the open and close timing of the sliding doors.
#include "world/DoorSlider.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(DoorSlider)

void DoorSlider::fields(Fields& f) {
    f("doorL", doorL);
    f("doorR", doorR);
    f("missingReported", missingReported_);
}

void DoorSlider::OnTriggerStay(Collider* other) {
    if (other && other->compareTag("Player")) setDoors(true);
}

void DoorSlider::OnTriggerExit(Collider* other) {
    if (other && other->compareTag("Player")) startRoutine(closeLater());
}

// A player who comes back within the wait sees the doors close, then reopen on the next step inside.
Routine DoorSlider::closeLater() {
    co_await seconds(3);
    setDoors(false);
}

void DoorSlider::setDoors(bool open) {
    bool missing = false;
    for (const Ref<GameObject>& door : {doorL, doorR}) {
        Animator* a = door ? door->getComponent<Animator>() : nullptr;
        if (a && a->controller)
            a->setBool("door", open);
        else
            missing = true;
    }
    if (missing && !missingReported_) {
        missingReported_ = true;
        Log::write("DoorSlider '" + name() +
                   "': a door is missing or has no Animator with a controller; give doorL and doorR "
                   "an animator whose controller has the bool \"door\"");
    }
}

}  // namespace ovalune
