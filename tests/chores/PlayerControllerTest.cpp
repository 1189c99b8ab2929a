// PlayerControllerTest: the mother's first frame (hands, guest door, level objects), the action
// button following the prompt, the dispatch by exact name, the gliding item, the "End" volume and
// the IK hands.
#include <gtest/gtest.h>

#include <ostream>

#include "ChoreLevelKit.h"

namespace ovalune {
namespace {

using test::Thing;

// Plays small levels built by ChoreLevelKit and checks what the mother's controller does to the
// scene. A test starts with play(), whose callback can place extra objects or fill the
// controller's fields before the first frame reads them. It then acts through an action spot, a
// movement axis or a direct PerformAction call. The results are read from object active flags, the
// hand solver, Arrow::index and the log. Timed checks count from a moment the test recorded, such
// as the value returned by use().
class PlayerControllerTest : public test::ChoreLevelKit {};

// One way for the level to begin. The flag is passed to play() and is also the expected state of
// the hands.
struct StartCase {
    bool itemEquipped;
    friend std::ostream& operator<<(std::ostream& o, const StartCase& c) {
        return o << (c.itemEquipped ? "item equipped" : "empty hands");
    }
};

class FirstFrameTest : public test::ChoreLevelKit, public ::testing::WithParamInterface<StartCase> {};

// The empty-handed case expects null targets and null pose roots as well as a zero weight, so a
// grip that is assigned but weighted out would still fail.
TEST_P(FirstFrameTest, HandsStartPosedOnTheGripsOnlyWhenTheLevelStartsWithTheItem) {
    const bool eq = GetParam().itemEquipped;
    play({.itemEquipped = eq});
    EXPECT_EQ(PlayerController::instance.get(), pc);
    EXPECT_FALSE(hands->enabled());
    EXPECT_FALSE(btnAction->activeSelf()) << "the button waits for a prompt";
    EXPECT_EQ(pickUpItems->activeSelf(), eq);
    EXPECT_EQ(solver->ikPositionWeight, eq ? 1.0f : 0.0f);
    // Targets and pose roots are compared by address, left with left and right with right, so
    // swapped grips are caught.
    EXPECT_EQ(solver->leftHandEffector.target.get(), eq ? &gripLeft->transform() : nullptr);
    EXPECT_EQ(solver->rightHandEffector.target.get(), eq ? &gripRight->transform() : nullptr);
    EXPECT_EQ(rightHand->getComponent<HandPose>()->poseRoot.get(), eq ? &gripRight->transform() : nullptr);
    EXPECT_EQ(leftHand->getComponent<HandPose>()->poseRoot.get(), eq ? &gripLeft->transform() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFrameTest, ::testing::Values(StartCase{true}, StartCase{false}),
                         [](const auto& info) { return info.param.itemEquipped ? "equipped" : "empty"; });

TEST_F(PlayerControllerTest, FirstFrameSwitchesOnTheActiveObjectsAndDestroysTheInactiveOnes) {
    Ref<GameObject> gone;
    // The reference is taken in the callback because the object no longer exists once play()
    // returns. A Ref tests false after its object is destroyed, which tells destroying apart from
    // switching off.
    play({}, [&] { gone = inActiveObj; });
    EXPECT_TRUE(activeObj->activeSelf());
    EXPECT_FALSE(gone) << "destroyed, not switched off";
    EXPECT_EQ(GameObject::find("InActiveObj"), nullptr);
}

TEST_F(PlayerControllerTest, GuestLevelOpensItsDoorOnTheFirstFrameAndOtherLevelsLeaveItShut) {
    for (Thing thing : {Thing::GuestLevel, Thing::DogLevel}) {
        Animator* door = nullptr;
        // The callback sets door anew on each pass, so the check below reads the animator of the
        // level just started.
        play({.thing = thing}, [&] {
            GameObject& d = object("FrontDoor");
            door = &d.addComponent<Animator>();
            // The two states have no transitions between them, so the door can leave Closed only
            // if the controller plays DoorOpenOut by name.
            door->controller = AnimatorController::fromJson(
                "Door", Json::parse(R"({"defaultState": "Closed", "states": [{"name": "Closed"}, {"name": "DoorOpenOut"}]})"));
            pc->Level13Door = &d;
        });
        EXPECT_EQ(door->currentStateName(), thing == Thing::GuestLevel ? "DoorOpenOut" : "Closed");
    }
}

TEST_F(PlayerControllerTest, ActionButtonFollowsThePromptInAndOutOfASpot) {
    play();
    spot("Pick", {0, 0, 6});
    frames(2);
    EXPECT_FALSE(btnAction->activeSelf());
    VirtualInput::setAxis("Vertical", 1);  // she walks +z at 2.5 units/s, into the spot and out of it
    // At 2.5 units/s, 2.2 s carries her about 5.5 units, up to the spot centred on z = 6. The next
    // 1.6 s adds about 4 more and takes her out on the far side.
    runFor(2.2);
    EXPECT_TRUE(btnAction->activeSelf());
    runFor(1.6);
    VirtualInput::setAxis("Vertical", 0);
    // Shows that she really passed the spot, so the hidden button below comes from leaving it and
    // not from her having stopped short.
    EXPECT_GT(mother->transform().position().z, 7.6f);
    EXPECT_FALSE(btnAction->activeSelf());
}

// A spot name and whether it should start the chore. The same flag flips the expectations, so a
// wrong name has to leave the scene as it was.
struct NameCase {
    const char* name;
    bool takes;  // starts CarryRecieve
    friend std::ostream& operator<<(std::ostream& o, const NameCase& c) { return o << '"' << c.name << '"'; }
};

class DispatchTest : public test::ChoreLevelKit, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DispatchTest, OnlyTheExactNameStartsItsChore) {
    const NameCase& c = GetParam();
    play();
    // The cake starts active and the serve spot inactive. The chore swaps the two, so both a
    // missing and an unwanted run are visible.
    GameObject* cake = &object("Cake");
    GameObject* serve = &object("ServeSpot", false);
    pc->Level15Cake = cake;
    pc->Level15Serve = serve;
    // Held as a Ref because the chore destroys its spot, and the test asks afterwards whether it
    // still exists.
    Ref<GameObject> s = &spot(c.name).gameObject();
    double t0 = use(*s.get()->getComponent<TriggerAction>());
    EXPECT_EQ(countLog(c.name), 1u) << "the name is written to the log once";
    // The chore's effects come over time, so the check waits 0.8 s from the press. The wrong names
    // get the same wait, which gives an unwanted chore time to show itself.
    runTo(t0 + 0.8);
    EXPECT_EQ(serve->activeSelf(), c.takes);
    EXPECT_EQ(Arrow::index, c.takes ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(s), !c.takes) << "only a chore removes its spot";
    EXPECT_EQ(cake->activeSelf(), !c.takes);
    EXPECT_EQ(pickUpItems->activeSelf(), c.takes);
    EXPECT_EQ(solver->ikPositionWeight, c.takes ? 1.0f : 0.0f);
    EXPECT_FALSE(completed());
}

// The wrong names differ from "Take" by letter case, by a leading space or altogether, so a
// comparison that ignores case or trims would fail. Cases are labelled by index because test names
// may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Names, DispatchTest,
                         ::testing::Values(NameCase{"Take", true}, NameCase{"take", false}, NameCase{"TAKE", false},
                                           NameCase{"Sweep", false}, NameCase{" Take", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PlayerControllerTest, AnEmptyOrMissingSpotNameIsIgnored) {
    play();
    // The null call comes before any spot exists and must return with a log line instead of
    // reading a name through the pointer.
    pc->PerformAction(nullptr);
    EXPECT_TRUE(logged("PerformAction: the action spot is gone; nothing to do"));
    Ref<GameObject> s = &spot("").gameObject();
    mother->transform().setPosition({0, kStandY, 0});
    frames(3);
    // Called directly, without the button, so the name check is tested apart from the prompt.
    pc->PerformAction(s.get()->getComponent<TriggerAction>());
    EXPECT_EQ(lastLog(), "");
    // A chore would need time to remove the spot or darken the screen, so the test waits before it
    // concludes that none was started.
    runFor(3);
    EXPECT_TRUE(s);
    EXPECT_FALSE(blackScreen->activeSelf());
}

// A spot name with the starting hands. The turns flag describes the chore when she is equipped;
// without the item neither movement nor rotation is expected, whatever its value.
struct GlideCase {
    const char* name;
    bool itemEquipped;
    bool turns;  // the rotation follows too (watering)
    friend std::ostream& operator<<(std::ostream& o, const GlideCase& c) {
        return o << c.name << (c.itemEquipped ? " equipped" : " not equipped");
    }
};

class GlideTest : public test::ChoreLevelKit, public ::testing::WithParamInterface<GlideCase> {};

// Each frame covers a tenth of the distance that is left, so the item slows as it nears the goal:
// from 1 unit away it moves 0.1, then 0.09. The test measures one such step.
TEST_P(GlideTest, TheCarriedItemGlidesATenthOfTheWayEachFrameWhileServingOrWatering) {
    const GlideCase& c = GetParam();
    play({.itemEquipped = c.itemEquipped});
    GameObject& feed = object("Feed", false);
    pc->chickenFoodParticles = &feed;
    // Switched on by hand because the item starts inactive when the level begins with empty hands,
    // and both cases need the same visible item to watch.
    pickUpItems->setActive(true);
    Transform& t = pickUpItems->transform();
    const glm::vec3 to = newPos->transform().position();
    TriggerAction& s = spot(c.name, {2, 0, 0});
    use(s);
    // The name is wrapped in std::string so that the text is compared; two plain character
    // pointers would be compared by address.
    EXPECT_EQ(c.name == std::string("Serve") ? pc->serving() : pc->wateringNow(), c.itemEquipped);
    EXPECT_EQ(feed.activeSelf(), c.itemEquipped && c.turns);
    // The start is read after use(), since the item may already have glided during the frames that
    // use() runs. The step is then measured from where it really is.
    glm::vec3 from = t.position();
    glm::quat fromRot = t.rotation();
    frames(1);
    if (!c.itemEquipped) {
        EXPECT_EQ(t.position(), from);
        return;
    }
    EXPECT_NEAR(glm::distance(t.position(), glm::mix(from, to, 0.1f)), 0, 1e-4f) << "per frame, not per second";
    // The inverse of the old rotation times the new one leaves just the turn made in this frame,
    // whatever the item's starting orientation.
    float turned = glm::angle(glm::inverse(fromRot) * t.rotation());
    if (c.turns)
        EXPECT_NEAR(turned, glm::radians(9.0f), 1e-3f);  // a tenth of the 90 degrees
    else
        EXPECT_NEAR(turned, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlideTest,
                         ::testing::Values(GlideCase{"Serve", true, false}, GlideCase{"Serve", false, false},
                                           GlideCase{"Watering", true, true}, GlideCase{"Watering", false, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PlayerControllerTest, WalkingIntoTheEndVolumeCompletesTheLevelAndTheVolumeGoesATenthLater) {
    play({.levelNo = 2});
    GameObject& end = object("Finish");
    end.setTag("End");
    // With a size of 2 centred on z = 3, the volume begins at z = 2, so she has to walk forward
    // into it.
    end.transform().setPosition({0, 1, 3});
    BoxCollider& box = end.addComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    Ref<GameObject> finish = &end;
    MovementInput& in = *mother->getComponent<MovementInput>();
    VirtualInput::setAxis("Vertical", 1);
    // Stays negative until the entry is seen, which both ends the loop and lets the assertion
    // below tell a timeout from a real time. The limit of 240 frames is 4 s at 60 frames a second.
    double entered = -1;  // the completion switches her movement inputs off (a frame after the entry)
    for (int i = 0; i < 240 && entered < 0; ++i) {
        frames(1);
        if (!in.verticalInput.useInput) entered = Time::time();
    }
    ASSERT_GE(entered, 0) << "she never reached the volume";
    // She is stopped here so that the rest of the test depends on the completion alone and not on
    // how far she walks.
    VirtualInput::setAxis("Vertical", 0);
    EXPECT_TRUE(finish) << "still there when she enters";
    justAfter(entered, 0.1);
    EXPECT_FALSE(finish) << "gone, so it is not entered again";
    // ILevelUp(0): the HUD goes 1.5 s later, the panel 2 s after that.
    justBefore(entered, 3.5);
    EXPECT_FALSE(completed());
    EXPECT_FALSE(pnlMain->activeSelf());
    justAfter(entered, 3.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(PlayerControllerTest, IKHandsPullTheHandsToTheGripsAndAMissingGoalIsOneLogLine) {
    play();
    GameObject& grip = object("Grip");
    grip.transform().setPosition({1, 1.2f, 0.5f});
    hands->leftHandObj = &leftHand->transform();
    hands->rightHandObj = &rightHand->transform();
    // Only the left goal is set. The right one stays empty, so one run covers both a working hand
    // and the missing-goal message.
    hands->attachLeft = &grip.transform();
    // The two weights differ so that position and rotation cannot be mixed up unnoticed.
    hands->leftHandPositionWeight = 0.75f;
    hands->leftHandRotationWeight = 0.5f;
    hands->setEnabled(true);
    frames(3);
    Animator& a = *mother->getComponent<Animator>();
    EXPECT_EQ(a.getIKPosition(AvatarIKGoal::LeftHand), glm::vec3(1, 1.2f, 0.5f));
    EXPECT_FLOAT_EQ(a.getIKPositionWeight(AvatarIKGoal::LeftHand), 0.75f);
    EXPECT_FLOAT_EQ(a.getIKRotationWeight(AvatarIKGoal::LeftHand), 0.5f);
    EXPECT_FLOAT_EQ(a.getIKPositionWeight(AvatarIKGoal::RightHand), 0) << "no right goal: that hand animates";
    // Three frames have run by now, so a count of one shows that the message is not repeated each
    // frame.
    EXPECT_EQ(countLog("/Mother: IKHands has no attachRight to reach for; that hand follows its animation"), 1u);

    hands->setEnabled(false);  // put down: the hands are the animation's again
    frames(2);
    EXPECT_FLOAT_EQ(a.getIKPositionWeight(AvatarIKGoal::LeftHand), 0);
}

}  // namespace
}  // namespace ovalune
