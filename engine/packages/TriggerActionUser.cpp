// TriggerActionUser: prompts at action spots and the start of an action.
#include "engine/packages/TriggerActionUser.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/packages/ActionPromptHUD.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/TriggerAction.h"
#include "engine/physics/Collider.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(TriggerActionUser)

void TriggerActionUser::fields(Fields& f) {
    f("actionTag", actionTag);
    f("hud", hud);
    // The running action's routine handle is left out: it is not a value (performing() says it).
    f("spot", spot_);
    f("prompting", prompting_);
    f("movementLocked", movementLocked_);
    f("reportedNoHud", reportedNoHud_);
}

void TriggerActionUser::operations(Operations<TriggerActionUser>& o) {
    o.on("useAction", &TriggerActionUser::useAction);
}

TriggerAction* TriggerActionUser::currentSpot() const { return prompting_ ? spot_.get() : nullptr; }

void TriggerActionUser::consider(Collider* other) {
    // Trigger callbacks reach disabled components too; a disabled user prompts nothing.
    if (!other || !enabled()) return;
    GameObject& g = other->gameObject();
    if (!g.compareTag(actionTag)) return;
    TriggerAction* spot = g.getComponent<TriggerAction>();
    if (!spot) return;
    if (spot->canUse(transform())) {
        if (!prompting_ || spot_.get() != spot) showPrompt(*spot);
    } else if (prompting_ && spot_.get() == spot) {
        hidePrompt();  // turned away from it
    }
}

void TriggerActionUser::OnTriggerExit(Collider* other) {
    if (!prompting_) return;
    TriggerAction* spot = spot_.get();
    // `other` is null when the spot's side was destroyed; then the spot reads as gone too.
    bool left = !spot || (other && other->gameObject().getComponent<TriggerAction>() == spot);
    if (left) hidePrompt();
}

void TriggerActionUser::Update() {
    // An action stopped half-way (its object was switched off) must not keep the character still.
    if (movementLocked_ && !performing()) setMovementLocked(false);
    if (prompting_ && !spot_) hidePrompt();  // the spot was removed under the character
    if (!prompting_ || performing()) return;
    MovementInput* in = getComponent<MovementInput>();
    if (in && in->actionDown()) useAction();
}

bool TriggerActionUser::useAction() {
    TriggerAction* spot = currentSpot();
    if (!spot || performing() || !spot->canUse(transform())) return false;
    if (Transform* target = spot->alignmentTarget.get()) {
        // The action plays where the spot says; the character keeps its own height.
        glm::vec3 p = target->position();
        transform().setPosition({p.x, transform().position().y, p.z});
    }
    if (spot->useTriggerRotation) {
        // Upright: only the spot's heading.
        glm::vec3 f = spot->transform().forward();
        f.y = 0;
        if (glm::length(f) > 1e-4f) transform().setRotation(Mathf::lookRotation(glm::normalize(f)));
    }
    if (spot->animationName.empty()) return true;
    action_ = startRoutine(startAction(Ref<TriggerAction>(spot), spot->animationName));
    return performing();
}

Routine TriggerActionUser::startAction(Ref<TriggerAction> spot, std::string animationName) {
    setMovementLocked(true);
    co_await seconds(kActionDelay);
    Animator* animator = getComponent<Animator>();
    if (!animator) animator = getComponentInChildren<Animator>();
    if (animator) animator->crossFadeInFixedTime(animationName, kCrossFade);
    setMovementLocked(false);
    if (ThirdPersonHooks::performAction) ThirdPersonHooks::performAction(spot.get());
}

void TriggerActionUser::setMovementLocked(bool locked) {
    movementLocked_ = locked;
    if (ThirdPersonMovement* m = getComponent<ThirdPersonMovement>()) m->lockMovement = locked;
}

ActionPromptHUD* TriggerActionUser::findHud() {
    if (!hud) hud = findObjectOfType<ActionPromptHUD>();
    if (!hud && !reportedNoHud_) {
        Log::write(transform().path() + ": TriggerActionUser finds no ActionPromptHUD; prompts only reach the game");
        reportedNoHud_ = true;
    }
    return hud.get();
}

void TriggerActionUser::showPrompt(TriggerAction& spot) {
    spot_ = &spot;
    prompting_ = true;
    if (ActionPromptHUD* h = findHud()) h->showActionPrompt(spot.promptMessage);
    else if (ThirdPersonHooks::showActionButton) ThirdPersonHooks::showActionButton();
}

void TriggerActionUser::hidePrompt() {
    spot_.reset();
    prompting_ = false;
    if (ActionPromptHUD* h = findHud()) h->hideActionPrompt();
    else if (ThirdPersonHooks::hideActionButton) ThirdPersonHooks::hideActionButton();
}

}  // namespace ovalune
