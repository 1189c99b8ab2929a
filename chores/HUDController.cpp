// HUDController: the health bar's fill, eased by the fixed time step each frame.
#include "chores/HUDController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/packages/HealthMotor.h"
#include "engine/ui/Image.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(HUDController)

void HUDController::fields(Fields& f) {
    f("healthSlider", healthSlider);
    f("cntrl", cntrl);
}

void HUDController::Awake() {
    cntrl = findObjectOfType<HealthMotor>();
    if (!cntrl)
        Log::write("HUDController on '" + name() +
                   "': no active health motor in the scene: the health bar stays still");
}

void HUDController::Update() {
    Image* bar = healthSlider.get();
    HealthMotor* motor = cntrl.get();
    if (!bar || !motor) return;
    // A motor without a maximum reads as empty rather than as a division by zero.
    float share = motor->maxHealth > 0 ? motor->currentHealth / motor->maxHealth : 0.0f;
    bar->setFillAmount(Mathf::lerp(bar->fillAmount(), share, Time::fixedDeltaTime()));
}

}  // namespace ovalune
