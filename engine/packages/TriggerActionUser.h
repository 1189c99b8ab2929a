// TriggerActionUser: the character's side of action spots. While it stands in a usable spot
// (a trigger with the action tag and a TriggerAction) the HUD shows the spot's prompt; the action
// input then aligns the character with the spot, and after a short wait cross-fades its animator
// to the spot's animation and hands the spot to the game.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class ActionPromptHUD;
class Animator;
class MovementInput;
class ThirdPersonMovement;
class TriggerAction;

class TriggerActionUser : public Behaviour {
    OVALUNE_COMPONENT(TriggerActionUser)

    std::string actionTag = "Action";
    /// The HUD that shows prompts; when empty, the first active one in the scene.
    Ref<ActionPromptHUD> hud;

    /// From the press to the action's animation and the game's call.
    static constexpr float kActionDelay = 0.5f;
    /// Cross-fade into the action's animation state, seconds.
    static constexpr float kCrossFade = 0.1f;

    void fields(Fields& f) override;
    static void operations(Operations<TriggerActionUser>& o);
    void Update() override;
    void OnTriggerEnter(Collider* other) override { consider(other); }
    void OnTriggerStay(Collider* other) override { consider(other); }
    void OnTriggerExit(Collider* other) override;

    /// Uses the spot whose prompt shows, as the action input does. False when there is none,
    /// when the character no longer faces it, or while an action is starting.
    bool useAction();

    /// The spot whose prompt shows, or nullptr.
    TriggerAction* currentSpot() const;
    bool prompting() const { return prompting_; }
    /// Between a press and the game's call.
    bool performing() const { return action_.running(); }

private:
    void consider(Collider* other);
    void showPrompt(TriggerAction& spot);
    void hidePrompt();
    ActionPromptHUD* findHud();
    Routine startAction(Ref<TriggerAction> spot, std::string animationName);
    void setMovementLocked(bool locked);

    Ref<TriggerAction> spot_;
    bool prompting_ = false;
    RoutineHandle action_;
    bool movementLocked_ = false;
    bool reportedNoHud_ = false;
};

}  // namespace ovalune
