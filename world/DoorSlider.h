// DoorSlider: sliding double doors. The trigger in front of them keeps them open while the player
// stands in it and closes them 3 s after the player leaves, through the "door" bool of each
// door's animator.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"

namespace ovalune {

class GameObject;

class DoorSlider : public Behaviour {
    OVALUNE_COMPONENT(DoorSlider)

    Ref<GameObject> doorL, doorR;

    void fields(Fields& f) override;

    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    bool missingReported_ = false;  // a door without its animator is logged once, not every step

    void setDoors(bool open);
    Routine closeLater();
};

}  // namespace ovalune
