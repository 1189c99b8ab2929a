// ThirdPersonHooks: the points where the character-controller package calls into the game.
#pragma once

#include <functional>

#include "engine/core/Routine.h"

namespace ovalune {

class Fields;
class TriggerAction;
class AICharacter;

/// Slots the game fills (usually from its components' Awake or Start). An empty slot is
/// skipped. They are reset when a new engine starts; a slot that captures a component should
/// check that the component still exists, since scenes come and go under it.
struct ThirdPersonHooks {
    /// The HUD has just shown an action prompt.
    static std::function<void()> showActionButton;
    /// The HUD has just hidden the action prompt.
    static std::function<void()> hideActionButton;
    /// The action button was used at `spot` and its animation has started. `spot` is null when
    /// the spot was destroyed while the action was starting.
    static std::function<void(TriggerAction* spot)> performAction;
    /// The failure sequence, started on the HealthMotor when the player's health runs out.
    static std::function<Routine()> levelFailed;
    /// An AI character has just died.
    static std::function<void(AICharacter& enemy)> enemyDied;

    static void clear();
    static void statics(Fields& f);
};

}  // namespace ovalune
