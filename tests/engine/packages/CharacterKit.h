// CharacterKit: the character-package test scene kit: a floor, a mother character with the
// package's input, movement and action components and an animator, action spots, a HUD, and the
// game hooks recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/packages/ActionPromptHUD.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/TriggerAction.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

class CharacterKit : public EngineHarness {
protected:
    static constexpr float kStandY = 1.08f;  // the character's centre on the floor: half height plus skin

    struct Performed {
        TriggerAction* spot;
        float time;
        std::string fading;  // the animator state being faded into at the call
    };

    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("House", [] {});
        ThirdPersonHooks::showActionButton = [this] { ++shows; };
        ThirdPersonHooks::hideActionButton = [this] { ++hides; };
        ThirdPersonHooks::performAction = [this](TriggerAction* spot) {
            Animator* a = mother ? mother->getComponent<Animator>() : nullptr;
            performed.push_back({spot, Time::time(), a ? a->nextStateName() : ""});
        };
    }

    /// A 40 x 1 x 40 floor with its top at y = 0.
    void floor() {
        GameObject& g = GameObject::create("Floor");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {40, 1, 40};
    }

    /// The mother, feet at `feet`, facing +z, with an animator holding "Idle" and "Pick".
    GameObject& makeMother(glm::vec3 feet) {
        GameObject& g = GameObject::create("Mother");
        g.transform().setPosition(feet + glm::vec3(0, kStandY, 0));
        g.addComponent<CharacterController>();
        g.addComponent<MovementInput>();
        g.addComponent<ThirdPersonMovement>();
        g.addComponent<TriggerActionUser>();
        g.addComponent<Animator>().controller = AnimatorController::fromJson(
            "Mother", Json::parse(R"({"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Pick"}]})"));
        mother = &g;
        return g;
    }

    /// The HUD with a prompt panel holding a text.
    ActionPromptHUD& makeHud() {
        GameObject& h = GameObject::create("HUD");
        GameObject& panel = GameObject::create("Prompt");
        panel.transform().setParent(&h.transform());
        ActionPromptHUD& hud = h.addComponent<ActionPromptHUD>();
        hud.promptPanel = &panel;
        hud.promptText = &panel.addComponent<Text>();
        return hud;
    }

    /// A 2 x 2 x 2 action spot standing on the floor at `at`, facing `yaw` degrees from +z.
    TriggerAction& spot(const std::string& name, glm::vec3 at, float yaw, std::string animationName) {
        GameObject& g = GameObject::create(name);
        g.setTag("Action");
        g.transform().setPosition(at + glm::vec3(0, 1, 0));
        g.transform().setEulerAngles({0, yaw, 0});
        BoxCollider& c = g.addComponent<BoxCollider>();
        c.size = {2, 2, 2};
        c.isTrigger = true;
        TriggerAction& t = g.addComponent<TriggerAction>();
        t.animationName = std::move(animationName);
        t.promptMessage = "Press to " + name;
        return t;
    }

    TriggerActionUser& user() { return *mother->getComponent<TriggerActionUser>(); }
    glm::vec3 motherAt() const { return mother->transform().position(); }

    GameObject* mother = nullptr;
    int shows = 0, hides = 0;
    std::vector<Performed> performed;
};

}  // namespace ovalune::test
