// TriggerActionTest: action spots: the prompt and the game's action button follow the character in
// and out of a usable spot; the action button there aligns her, cross-fades to the spot's
// animation and calls the game 0.5 s later; spots she faces away from do nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "CharacterKit.h"

namespace ovalune {
namespace {

class TriggerActionTest : public test::CharacterKit {};

TEST_F(TriggerActionTest, WalkingIntoASpotShowsThePromptOnceAndLeavingHidesIt) {
    floor();
    ActionPromptHUD& hud = makeHud();
    makeMother({0, 0, 0});
    spot("Pick", {0, 0, 4}, 0, "Pick");
    frames(2);
    GameObject& panel = *hud.promptPanel.get();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(shows, 0);

    VirtualInput::setAxis("Vertical", 1);  // walk forward (+z) at 2.5 units/s
    runFor(1.2);                            // in contact from z = 2.42
    EXPECT_GT(motherAt().z, 2.6f);
    EXPECT_EQ(shows, 1) << "shown once, not on every stay";
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(hud.promptText.get()->text, "Press to Pick");
    EXPECT_TRUE(user().prompting());

    runFor(1.5);  // through it and out beyond z = 5.58
    EXPECT_GT(motherAt().z, 5.6f);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(user().prompting());
}

TEST_F(TriggerActionTest, ActionButtonAlignsHerAndCallsTheGameHalfASecondLaterAfterTheCrossFadeStarts) {
    floor();
    makeHud();
    makeMother({0.5f, 0, 0.3f});
    TriggerAction& pick = spot("Pick", {0, 0, 0}, 90, "Pick");
    GameObject& grip = GameObject::create("Grip");
    grip.transform().setParent(&pick.transform());
    grip.transform().setLocalPosition({0, -1, -0.5f});  // world (-0.5, 0, 0): half a unit before the spot
    pick.alignmentTarget = &grip.transform();
    pick.useTriggerRotation = true;
    frames(3);
    ASSERT_TRUE(user().prompting());

    VirtualInput::pressButton("Action");
    frames(1);  // the press is latched and used in this frame
    ASSERT_TRUE(user().performing());
    const float pressed = Time::time();
    EXPECT_NEAR(motherAt().x, -0.5f, 1e-3f);
    EXPECT_NEAR(motherAt().z, 0, 1e-3f);
    EXPECT_NEAR(motherAt().y, kStandY, 0.01f) << "she keeps her own height";
    EXPECT_NEAR(glm::distance(mother->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-3f) << "turned to the spot";

    VirtualInput::setAxis("Vertical", 1);  // steering while the action starts does not move her
    runFor(0.45);
    EXPECT_TRUE(performed.empty());
    EXPECT_NEAR(motherAt().z, 0, 0.01f);

    runFor(0.1);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].spot, &pick);
    EXPECT_GE(performed[0].time, pressed + 0.5f - 1e-4f);
    EXPECT_LT(performed[0].time, pressed + 0.5f + kDt) << "within one frame of the 0.5 s";
    EXPECT_EQ(performed[0].fading, "Pick");
    EXPECT_FALSE(user().performing());
    runFor(0.2);
    EXPECT_EQ(mother->getComponent<Animator>()->currentStateName(), "Pick");  // after the 0.1 s fade
    EXPECT_GT(motherAt().z, 0.2f) << "walking again after the call";
}

struct FacingCase {
    float spotYaw;  // she faces +z (yaw 0)
    bool usable;    // |her forward - the spot's forward| <= 0.8
    friend std::ostream& operator<<(std::ostream& o, const FacingCase& c) {
        return o << "spot yaw " << c.spotYaw << (c.usable ? " usable" : " not usable");
    }
};

class FacingTest : public test::CharacterKit, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, AForwardFacingSpotWorksOnlyWithinTheTolerance) {
    const FacingCase& c = GetParam();
    floor();
    makeHud();
    makeMother({0, 0, 0});
    TriggerAction& s = spot("Take", {0, 0, 0}, c.spotYaw, "Pick");
    s.forwardFacing = true;
    frames(3);
    EXPECT_EQ(user().prompting(), c.usable);
    EXPECT_EQ(shows, c.usable ? 1 : 0);

    VirtualInput::pressButton("Action");
    runFor(0.7);
    EXPECT_EQ(performed.size(), c.usable ? 1u : 0u);
    if (!c.usable) {
        EXPECT_FALSE(user().useAction()) << "nor when asked directly";
    }
}

// Distances: 40 degrees apart 0.684, 46 degrees 0.781, 48 degrees 0.813, 50 degrees 0.845.
INSTANTIATE_TEST_SUITE_P(Cases, FacingTest,
                         ::testing::Values(FacingCase{0, true}, FacingCase{40, true}, FacingCase{-46, true},
                                           FacingCase{48, false}, FacingCase{50, false},
                                           FacingCase{180, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(TriggerActionTest, TurningAwayInsideTheSpotHidesThePromptAndTurningBackShowsIt) {
    floor();
    makeHud();
    makeMother({0, 0, 0});
    spot("Take", {0, 0, 0}, 0, "Pick").forwardFacing = true;
    frames(3);
    ASSERT_TRUE(user().prompting());
    mother->transform().setEulerAngles({0, 120, 0});
    frames(3);
    EXPECT_FALSE(user().prompting());
    EXPECT_EQ(hides, 1);
    mother->transform().setEulerAngles({0, 10, 0});
    frames(3);
    EXPECT_TRUE(user().prompting());
    EXPECT_EQ(shows, 2);
}

TEST_F(TriggerActionTest, ASpotRemovedAfterItsActionHidesThePrompt) {
    floor();
    ActionPromptHUD& hud = makeHud();
    makeMother({0, 0, 0});
    spot("Put", {0, 0, 0}, 0, "Pick");
    // As a chore does: the used spot goes 0.1 s after the call.
    ThirdPersonHooks::performAction = [this](TriggerAction* s) {
        performed.push_back({s, Time::time(), ""});
        destroy(s->gameObject(), 0.1);
    };
    frames(3);
    VirtualInput::pressButton("Action");
    runFor(0.8);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(GameObject::find("Put"), nullptr);
    EXPECT_FALSE(user().prompting());
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(hud.promptPanel.get()->activeSelf());
    VirtualInput::pressButton("Action");
    runFor(0.7);
    EXPECT_EQ(performed.size(), 1u) << "nothing left to use";
}

TEST_F(TriggerActionTest, ASpotWithoutAnAnimationNameStartsNothing) {
    floor();
    makeHud();
    makeMother({0, 0, 0});
    spot("Look", {0, 0, 0}, 0, "");
    frames(3);
    ASSERT_TRUE(user().prompting());
    EXPECT_TRUE(user().useAction());
    EXPECT_FALSE(user().performing());
    runFor(0.7);
    EXPECT_TRUE(performed.empty());
}

TEST_F(TriggerActionTest, OnlyATriggerWithTheActionTagPrompts) {
    floor();
    makeHud();
    makeMother({0, 0, 0});
    spot("Untagged", {0, 0, 0}, 0, "Pick").gameObject().setTag("Untagged");
    frames(3);
    EXPECT_FALSE(user().prompting());
    EXPECT_EQ(shows, 0);
}

}  // namespace
}  // namespace ovalune
