// HUDController: the health bar of the heads-up display. Eases the bar's fill towards the health
// of the character controller's motor found in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class Image;
class HealthMotor;

class HUDController : public Behaviour {
    OVALUNE_COMPONENT(HUDController)

    Ref<Image> healthSlider;  // a filled image: fill 0..1 is the share of health left

    void fields(Fields& f) override;

    void Awake() override;
    void Update() override;

private:
    Ref<HealthMotor> cntrl;
};

}  // namespace ovalune
