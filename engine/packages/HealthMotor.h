// HealthMotor: the character's health. When it falls to 0 or below the character dies once: the
// player's motor writes "Player just died" and starts the game's failure sequence on itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class HealthMotor : public Behaviour {
    OVALUNE_COMPONENT(HealthMotor)

    float maxHealth = 100;
    float currentHealth = 100;

    void fields(Fields& f) override;
    static void operations(Operations<HealthMotor>& o);
    /// Catches health set from outside (content, scripts) as well as damage.
    void Update() override { checkHealth(); }

    /// Subtracts `amount` and checks for death at once.
    void takeDamage(float amount);
    /// Adds `amount`, up to maxHealth (nothing once dead).
    void addHealth(float amount);
    bool isDead() const { return dead_; }

protected:
    /// Called once, when the health is first found at 0 or below.
    virtual void onDeath();

private:
    void checkHealth();
    bool dead_ = false;
};

}  // namespace ovalune
