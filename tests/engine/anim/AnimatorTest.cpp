// AnimatorTest: states with clips pose objects over time, bools drive transitions, cross-fades
// hand over after their duration, the IK pass, events, and bad names logged once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "tests/engine/anim/AnimFixture.h"

namespace ovalune {
namespace {

/// Counts what the clips' events call on the door, and records when the IK pass runs.
class DoorProbe : public Behaviour {
    OVALUNE_COMPONENT(DoorProbe)
    static void messages(Messages<DoorProbe>& m) { m.on("DoorHalf", &DoorProbe::DoorHalf); }
    // Reached by name through messages() when DoorOpen passes its event at 0.5 s.
    void DoorHalf() { ++halves; }
    int halves = 0;
};

// Logs the order of its callbacks and sets the left-hand goal during the IK pass. The right hand
// is left alone, so that a test can see what an unset goal reads as.
class IKProbe : public Behaviour {
    OVALUNE_COMPONENT(IKProbe)
    void Update() override { order.push_back("Update"); }
    void LateUpdate() override { order.push_back("LateUpdate"); }
    void OnAnimatorIK(int layer) override {
        order.push_back("IK " + std::to_string(layer));
        Animator* a = getComponent<Animator>();
        a->setIKPosition(AvatarIKGoal::LeftHand, grip);
        a->setIKRotation(AvatarIKGoal::LeftHand, Mathf::euler({0, 30, 0}));
        a->setIKPositionWeight(AvatarIKGoal::LeftHand, 1.5f);  // clamped
        // Differs from the position weight, so the two cannot be swapped unnoticed. At 0.25 it is
        // within range and reads back unchanged, while the 1.5 above reads back as 1.
        a->setIKRotationWeight(AvatarIKGoal::LeftHand, 0.25f);
    }
    glm::vec3 grip{1, 2, 3};
    std::vector<std::string> order;
};

// The child names have to match the curve paths in the manifest: the door clips turn "Hinge", and
// WavePose scales "Hand" while it moves the mother herself.
const char* const kScene = R"({"objects": [
  {"name": "Door", "components": [{"type": "Animator", "fields": {"controller": "Door"}}],
   "children": [{"name": "Hinge"}]},
  {"name": "Mother", "components": [{"type": "Animator", "fields": {"controller": "Mother"}}],
   "children": [{"name": "Hand"}]}
]})";

class AnimatorTest : public test::AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        loadContent("Anim", kScene);
        door = GameObject::find("Door")->getComponent<Animator>();
        mother = GameObject::find("Mother")->getComponent<Animator>();
        hinge = &GameObject::find("Door/Hinge")->transform();
        // Added for all tests of this fixture because an event without a receiver writes a log
        // line, and one of the tests expects an empty log after the door has opened.
        doorProbe = &door->gameObject().addComponent<DoorProbe>();
        ASSERT_TRUE(door && mother && door->controller && mother->controller) << lastLog();
    }
    // The angle in degrees between the hinge and its unrotated pose (glm takes w first). It has no
    // sign, which is enough here because the clips stay between 0 and 90.
    float hingeYaw() const { return Mathf::angle(hinge->localRotation(), glm::quat(1, 0, 0, 0)); }
    float motherX() const { return mother->transform().localPosition().x; }

    Animator* door = nullptr;
    Animator* mother = nullptr;
    Transform* hinge = nullptr;
    DoorProbe* doorProbe = nullptr;
};

/// How far a value moving at `perSecond` gets in one frame, with a little slack.
constexpr double kFrame = 1.0 / 60.0;
// For example, a door turning at 90 degrees a second gets 90 / 60 + 0.05 = 1.55 degrees of
// tolerance.
float oneFrame(float perSecond) { return perSecond * static_cast<float>(kFrame) + 0.05f; }

TEST_F(AnimatorTest, StateClipTurnsTheDoorOverTheClipsTime) {
    EXPECT_TRUE(door->isName("Closed"));
    door->play("DoorOpen");
    runFor(0.5);
    EXPECT_TRUE(door->isName("DoorOpen"));
    EXPECT_NEAR(hingeYaw(), 45.0f, oneFrame(90));
    EXPECT_NEAR(door->normalizedTime(), 0.5f, oneFrame(1));
    // Brings the total to 1.05 s, just past the 1 s clip, so the transition with exit time 1 is
    // taken. Opened has no clip, so the hinge stays at 90.
    runFor(0.55);
    EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f);
    EXPECT_TRUE(door->isName("Opened")) << "the exit-time transition follows the clip's end";

    // A faster state plays the same clip in half the time; play() of the current state keeps it.
    door->play("DoorOpenOut", -1, 0.0f);
    // The first frame after play() shows the clip's start. At speed 2 a full step would already
    // have turned the hinge 3 degrees, far outside the tolerance.
    frames(1);
    EXPECT_NEAR(hingeYaw(), 0.0f, 0.01f);
    runFor(0.25);
    // No start time is given, so the running state goes on: 0.25 s at 180 degrees a second is 45.
    // A restart would put the hinge back near 0.
    door->play("DoorOpenOut");
    EXPECT_NEAR(hingeYaw(), 45.0f, oneFrame(180));
    runFor(0.3);
    EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f);
}

TEST_F(AnimatorTest, BoolsDriveTransitionsAndAnyStateDoesNotReenterItself) {
    frames(3);
    EXPECT_TRUE(door->isName("Closed"));
    EXPECT_FALSE(door->getBool("door"));
    door->setBool("door", true);
    EXPECT_TRUE(door->getBool("door"));
    // Parameters are examined when the animator updates, so the new state shows after a frame and
    // not right after setBool().
    frames(1);
    EXPECT_TRUE(door->isName("DoorOpen"));
    runFor(1.1);
    EXPECT_TRUE(door->isName("Opened"));
    EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f);

    door->setBool("slam", true);  // any state -> DoorClose
    // This transition has duration 0, so a single frame is enough to arrive in DoorClose.
    frames(1);
    EXPECT_TRUE(door->isName("DoorClose"));
    runFor(1.5);
    EXPECT_TRUE(door->isName("DoorClose"));
    // "slam" is still true, so the any-state condition holds on each frame. Time has to run on
    // past 1 to about 1.5; a state that kept re-entering itself would stay near 0.
    EXPECT_GT(door->normalizedTime(), 1.4f) << "the any-state transition restarted its own target";
    EXPECT_NEAR(hingeYaw(), 0.0f, 0.01f);
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(AnimatorTest, CrossFadesBlendAndHandOverAfterTheirDuration) {
    struct Case {
        const char* to;
        bool fixed;
        float amount;   // seconds, or a fraction of the current state's length (1 s)
        float seconds;  // what that comes to
        float x;        // the pose the target state holds
    };
    // The order matters: the first case leaves Idle at x = 0 for Wave at x = 10, and the second
    // starts from that Wave and fades back.
    for (const Case& c : {Case{"Wave", true, 0.1f, 0.1f, 10.0f}, Case{"Idle", false, 0.25f, 0.25f, 0.0f}}) {
        SCOPED_TRACE(c.to);
        std::string from = mother->currentStateName();
        float fromX = motherX();
        if (c.fixed) mother->crossFadeInFixedTime(c.to, c.amount);
        else mother->crossFade(c.to, c.amount);
        frames(1);
        EXPECT_TRUE(mother->isInTransition());
        // While the fade runs, the state being left is still the current one and the target is
        // only the next one. They change over when the fade ends.
        EXPECT_EQ(mother->currentStateName(), from);
        EXPECT_EQ(mother->nextStateName(), c.to);
        runFor(c.seconds / 2);
        EXPECT_EQ(mother->currentStateName(), from);
        // Halfway between 0 and 10 is 5. The blend moves 1 / seconds of the way each second over a
        // span of 10, so the 0.1 s fade is allowed 10 * (10 / 60 + 0.05), about 2.2.
        EXPECT_NEAR(motherX(), (fromX + c.x) / 2, 10 * oneFrame(1 / c.seconds));
        // The extra frame makes sure that the fade has passed its end despite rounding in the
        // frame times.
        runFor(c.seconds / 2 + kDt);
        EXPECT_FALSE(mother->isInTransition());
        EXPECT_EQ(mother->currentStateName(), c.to);
        EXPECT_FLOAT_EQ(motherX(), c.x);
    }
    // What only the target drives fades in from the value it had: Wave scales the hand.
    Transform& hand = GameObject::find("Mother/Hand")->transform();
    // The earlier Wave left the hand at scale 2. Putting it back to 1 gives the fade a start that
    // differs from its goal, so halfway it should be near 1.5.
    hand.setLocalScale(glm::vec3(1));  // Idle leaves it alone
    mother->crossFadeInFixedTime("Wave", 0.5f);
    runFor(0.25);
    EXPECT_GT(hand.localScale().x, 1.2f);
    EXPECT_LT(hand.localScale().x, 1.8f);
    runFor(0.3);
    EXPECT_FLOAT_EQ(hand.localScale().x, 2.0f);
}

TEST_F(AnimatorTest, DisablingForgetsTheStateAndTheParameters) {
    door->setBool("door", true);
    frames(5);
    EXPECT_TRUE(door->isName("DoorOpen"));
    door->gameObject().setActive(false);
    door->gameObject().setActive(true);
    // Read without running a frame: switching the object back on is enough to return to the
    // default state and to the parameter values from the manifest.
    EXPECT_TRUE(door->isName("Closed"));
    EXPECT_FALSE(door->getBool("door"));

    mother->play("Wave");
    frames(2);
    mother->setEnabled(false);
    mother->play("Wave");  // a play while disabled is kept for when it is enabled
    mother->setEnabled(true);
    frames(1);
    EXPECT_TRUE(mother->isName("Wave"));
    // Wave had already run for two frames before the disable. A time of 0 shows that the kept play
    // starts the clip afresh.
    EXPECT_NEAR(mother->normalizedTime(), 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, IKGoalsAreSetDuringThePassAfterUpdateAndReadableAfter) {
    IKProbe& probe = mother->gameObject().addComponent<IKProbe>();
    frames(2);  // Start, then a whole frame
    // The last three entries are one whole frame; the earlier ones are left out because the
    // component's first frame may differ.
    std::vector<std::string> frame(probe.order.end() - 3, probe.order.end());
    EXPECT_EQ(frame, (std::vector<std::string>{"Update", "IK 0", "LateUpdate"}));
    EXPECT_EQ(mother->getIKPosition(AvatarIKGoal::LeftHand), glm::vec3(1, 2, 3));
    // Compared by angle and not by component, since rounding may shift the values and a quaternion
    // and its negative are the same rotation.
    EXPECT_LT(Mathf::angle(mother->getIKRotation(AvatarIKGoal::LeftHand), Mathf::euler({0, 30, 0})), 0.01f);
    EXPECT_FLOAT_EQ(mother->getIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_FLOAT_EQ(mother->getIKRotationWeight(AvatarIKGoal::LeftHand), 0.25f);
    EXPECT_FLOAT_EQ(mother->getIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);

    // A disabled component is not asked, and a goal nobody sets that frame loses its weight.
    probe.setEnabled(false);
    // Counted after the probe is disabled, so the number must be the same one frame later.
    std::size_t calls = std::count_if(probe.order.begin(), probe.order.end(), [](auto& s) { return s == "IK 0"; });
    frames(1);
    EXPECT_EQ(std::count_if(probe.order.begin(), probe.order.end(), [](auto& s) { return s == "IK 0"; }), calls);
    EXPECT_FLOAT_EQ(mother->getIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

TEST_F(AnimatorTest, AnEventAtATimeCallsItsHandlerOnce) {
    DoorProbe& probe = *doorProbe;
    door->play("DoorOpen");
    // The event is at 0.5 s. Checks at about 0.45 and 0.55 s surround it, so firing too early or
    // too late both fail.
    runFor(0.45);
    EXPECT_EQ(probe.halves, 0);
    runFor(0.1);
    EXPECT_EQ(probe.halves, 1);
    runFor(2);  // the clip holds its end: nothing fires again
    EXPECT_EQ(probe.halves, 1);
    // The door has moved on to Opened by now, so this enters DoorOpen again from its start, and
    // the next second passes the event once more.
    door->play("DoorOpen", 0, 0.0f);  // replayed from the start: once more
    runFor(1);
    EXPECT_EQ(probe.halves, 2);
}

// ---- bad input ----

int linesWith(const std::vector<std::string>& lines, const std::string& part) {
    // Counts lines, not occurrences: a line that contains the part twice still counts as one.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class AnimatorBadInputTest : public test::AnimFixture {};

TEST_F(AnimatorBadInputTest, NamesThatPointNowhereAreLoggedOnceAndTheRestWorks) {
    loadContent("Bad", R"({"objects": [
      {"name": "Robot", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "fields": {"controller": "Broken"}}]},
      {"name": "Robot2", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "fields": {"controller": "Broken"}}]},
      {"name": "Ghost", "components": [{"type": "Animator", "fields": {"controller": "NoSuchController"}}]},
      {"name": "Statue", "components": [{"type": "Animation", "fields": {"clip": "Malformed"}}]}
    ]})");
    Animator* robots[] = {GameObject::find("Robot")->getComponent<Animator>(), GameObject::find("Robot2")->getComponent<Animator>()};
    ASSERT_TRUE(robots[0]->controller);
    EXPECT_EQ(robots[0]->currentStateName(), "Idle") << "an unknown default state falls back to the first";
    // Two robots share the controller and make the same calls twice, so a bad name is used four
    // times. One log line for it shows that the message is limited across objects as well as
    // across calls.
    for (int round = 0; round < 2; ++round)
        for (Animator* r : robots) {
            r->play("Fly");
            r->setBool("go", true);
            // Called last so that both robots end up in Walk, the state whose clip holds the bad
            // curves and the event without a receiver.
            r->play("Walk");
        }
    GameObject::find("Ghost")->getComponent<Animator>()->play("Idle");
    GameObject::find("Ghost")->getComponent<Animator>()->play("Idle");
    EXPECT_FALSE(GameObject::find("Statue")->getComponent<Animation>()->isPlaying());
    // Long enough to sample the curves and to pass the event at 0.1 s, which can only be reported
    // once its time comes.
    runFor(0.5);

    const auto& log = logLines();
    for (const char* part : {"'NoSuchClip'", "default state 'Nowhere'", "no state 'Run'", "'Fly' could not be found",
                             "parameter 'go' does not exist", "no object 'NoSuchChild'", "has no MeshRenderer",
                             "SpriteRenderer has no field 'colour' (its fields: sprite, color,",
                             "'NobodyListens' of clip 'Sloppy' has no receiver", "'NoSuchController'",
                             "has no controller", "'Malformed': clip 'Malformed': curve 0 (localPostion)"}) {
        // Exactly one: none would mean that the mistake went unreported, and more would mean that
        // it is repeated.
        EXPECT_EQ(linesWith(log, part), 1) << part;
    }
    // The good curve of the sloppy clip still works, on both robots.
    for (Animator* r : robots) {
        EXPECT_TRUE(r->isName("Walk"));
        // The scale curve comes last in the clip, after three curves that cannot be applied, so
        // reaching 3 shows that those are skipped one by one and do not stop the clip.
        EXPECT_EQ(r->transform().localScale(), glm::vec3(3));
    }
}

}  // namespace
}  // namespace ovalune
