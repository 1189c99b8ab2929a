// PackageContentTest: a scene file holds the character package's and the IK package's components
// with their nested records and references, and the loaded mother prompts at a loaded spot.
#include <gtest/gtest.h>

#include "CharacterKit.h"
#include "engine/packages/BipedIKSolver.h"
#include "engine/packages/HandPose.h"
#include "engine/packages/HealthMotor.h"
#include "engine/packages/MeleeManager.h"

namespace ovalune {
namespace {

const char* const kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "HUD", "components": [{"type": "ActionPromptHUD", "fields": {"promptPanel": "/HUD/Prompt", "promptText": "/HUD/Prompt"}}],
   "children": [{"name": "Prompt", "components": [{"type": "Text"}]}]},
  {"name": "Spot", "tag": "Action", "position": [0, 1, 0], "rotation": [0, 30, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
     {"type": "TriggerAction", "fields": {"animationName": "Pick", "promptMessage": "Pick it up",
       "alignmentTarget": "/Spot/Grip", "useTriggerRotation": true, "forwardFacing": true}}],
   "children": [{"name": "Grip"}]},
  {"name": "Mother", "position": [0, 1.08, 0], "components": [
     {"type": "CharacterController"},
     {"type": "MovementInput", "fields": {"verticalInput": {"axis": "Vertical", "useInput": false},
                                          "actionInput": {"button": "Action", "key": "F"}}},
     {"type": "ThirdPersonMovement", "fields": {"moveSpeed": 3}},
     {"type": "TriggerActionUser", "fields": {"hud": "/HUD"}},
     {"type": "MeleeManager", "fields": {"rightWeapon": "/Mother/Hand"}},
     {"type": "HealthMotor", "fields": {"maxHealth": 80, "currentHealth": 80}},
     {"type": "BipedIKSolver", "fields": {"leftHandEffector": {"target": "/Spot/Grip", "positionWeight": 0.5},
                                          "ikPositionWeight": 0}}],
   "children": [{"name": "Hand", "components": [{"type": "HandPose", "fields": {"poseRoot": "/Spot/Grip"}}]}]}
]})";

class PackageContentTest : public test::CharacterKit {};

TEST_F(PackageContentTest, ASceneFileHoldsThePackagesAndItsMotherPromptsAtItsSpot) {
    // The hooks that count calls were set in SetUp, before this scene is loaded, and go on
    // counting for it.
    loadContent("Level", kScene);
    GameObject* m = GameObject::find("Mother");
    ASSERT_NE(m, nullptr);
    // The kit's user() goes through this pointer, which makeMother would normally fill; here the
    // mother comes from the file, so it has to be set by hand.
    mother = m;
    Transform* grip = GameObject::find("/Spot/Grip") ? &GameObject::find("/Spot/Grip")->transform() : nullptr;
    ASSERT_NE(grip, nullptr);

    MovementInput& in = *m->getComponent<MovementInput>();
    // The file switches off only the vertical input. The horizontal one is not mentioned there and
    // keeps its default, so a nested record that is left out must not be cleared.
    EXPECT_FALSE(in.verticalInput.useInput);
    EXPECT_TRUE(in.horizontalInput.useInput);
    EXPECT_EQ(in.actionInput.key, KeyCode::F);
    EXPECT_EQ(m->getComponent<ThirdPersonMovement>()->moveSpeed, 3);
    // The weapon is read through the manager's accessor, which shows that the loaded reference is
    // the one the component works with.
    EXPECT_EQ(m->getComponent<MeleeManager>()->currentRightWeapon(), GameObject::find("/Mother/Hand"));
    EXPECT_EQ(m->getComponent<HealthMotor>()->maxHealth, 80);
    BipedIKSolver& ik = *m->getComponent<BipedIKSolver>();
    // Three components name the same grip by path, and each must end up with the one transform
    // found above, not with a copy of it.
    EXPECT_EQ(ik.leftHandEffector.target.get(), grip);
    EXPECT_EQ(ik.leftHandEffector.positionWeight, 0.5f);
    EXPECT_EQ(ik.ikPositionWeight, 0);
    EXPECT_EQ(GameObject::find("/Mother/Hand")->getComponent<HandPose>()->poseRoot.get(), grip);
    TriggerAction& spot = *GameObject::find("Spot")->getComponent<TriggerAction>();
    EXPECT_EQ(spot.alignmentTarget.get(), grip);

    // She faces +z, the spot 30 degrees off: within the tolerance.
    frames(3);
    EXPECT_TRUE(user().prompting());
    // Three frames with the mother inside the trigger still give a single call: the hook fires
    // when the prompt appears, not on each frame it stays up.
    EXPECT_EQ(shows, 1);
    ActionPromptHUD& hud = *GameObject::find("HUD")->getComponent<ActionPromptHUD>();
    EXPECT_EQ(hud.promptText.get()->text, "Pick it up");
    EXPECT_TRUE(hud.promptPanel.get()->activeSelf());
}

}  // namespace
}  // namespace ovalune
