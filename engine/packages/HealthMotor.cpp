// HealthMotor: health and the player's death.
#include "engine/packages/HealthMotor.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/packages/ThirdPersonHooks.h"

namespace ovalune {

// Tracks health and lets the character die once. Damage, healing and the per-frame update all end
// in the same check, which latches the dead flag and then calls the overridable death handler.
OVALUNE_REGISTER_COMPONENT(HealthMotor)

void HealthMotor::fields(Fields& f) {
    f("maxHealth", maxHealth);
    f("currentHealth", currentHealth);
    f("dead", dead_);
}

void HealthMotor::operations(Operations<HealthMotor>& o) {
    o.on("takeDamage", &HealthMotor::takeDamage);
    o.on("addHealth", &HealthMotor::addHealth);
}

void HealthMotor::takeDamage(float amount) {
    if (dead_) return;
    currentHealth -= amount;
    checkHealth();
}

void HealthMotor::addHealth(float amount) {
    if (dead_) return;
    // With a maximum of 100, 90 plus 25 gives 100. A negative amount lowers health, hence the
    // check that follows.
    currentHealth = std::min(currentHealth + amount, maxHealth);
    checkHealth();
}

void HealthMotor::checkHealth() {
    if (dead_ || currentHealth > 0) return;
    // Set before onDeath, so a health change made inside the handler cannot trigger a second
    // death.
    dead_ = true;
    onDeath();
}

void HealthMotor::onDeath() {
    Log::write("Player just died");
    // Started here, so it outlives whatever dealt the blow.
    if (ThirdPersonHooks::levelFailed) startRoutine(ThirdPersonHooks::levelFailed());
}

}  // namespace ovalune
