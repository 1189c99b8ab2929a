// BipedIKSolverTest: the hand effectors reach the animator's IK goals in its IK pass, weighted by
// their own weights and the overall weight; hand poses copy the grip's finger pose.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/packages/BipedIKSolver.h"
#include "engine/packages/HandPose.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Runs the solver inside the engine harness: a test sets targets and weights, lets a frame pass
// with frames(), and then reads the goals from the animator. Changes to the solver show there only
// after the next frame.
class BipedIKSolverTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        // The builder adds nothing, so the objects that matter are those each test creates.
        loadBuilt("House", [] {});
    }
    Transform& at(const std::string& name, glm::vec3 p, glm::vec3 euler = glm::vec3(0)) {
        Transform& t = GameObject::create(name).transform();
        t.setPosition(p);
        t.setEulerAngles(euler);
        return t;
    }
    // Compares by distance, which allows for rounding in the transforms.
    static void expectNear(glm::vec3 a, glm::vec3 b) { EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f); }
};

TEST_F(BipedIKSolverTest, EffectorTargetsAndWeightsBecomeTheIKGoalsOfEachPass) {
    GameObject& mother = GameObject::create("Mother");
    Animator& animator = mother.addComponent<Animator>();
    // A single state with no motion of its own is enough of a controller for the test.
    animator.controller = AnimatorController::fromJson("Mother", Json::parse(R"({"states": [{"name": "Idle"}]})"));
    BipedIKSolver& ik = mother.addComponent<BipedIKSolver>();
    Transform& left = at("LeftGrip", {1, 2, 3}, {0, 90, 0});
    ik.setLeftHandTarget(&left);
    ik.leftHandEffector.positionWeight = 0.5f;
    ik.leftHandEffector.rotationWeight = 0.25f;
    ik.setIKPositionWeight(1);

    frames(1);
    expectNear(animator.getIKPosition(AvatarIKGoal::LeftHand), {1, 2, 3});
    // Measures the angle between the rotations, since q and -q are different numbers for the same
    // rotation.
    EXPECT_LT(Mathf::angle(animator.getIKRotation(AvatarIKGoal::LeftHand), left.rotation()), 0.01f);
    // A goal's weight is the effector's weight times the overall one: 0.5 * 1 for position and
    // 0.25 * 1 for rotation.
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 0.5f);
    EXPECT_FLOAT_EQ(animator.getIKRotationWeight(AvatarIKGoal::LeftHand), 0.25f);
    EXPECT_EQ(animator.getIKPositionWeight(AvatarIKGoal::RightHand), 0) << "no target: the animation's hand";

    // The goals follow the target and the overall weight from pass to pass.
    left.setPosition({4, 5, 6});
    Transform& right = at("RightGrip", {-1, 1, 0});
    ik.setRightHandTarget(&right);
    // Now the left hand gets 0.5 * 0.5 = 0.25. The right effector's own weights were never set,
    // and the 0.5 expected for both of its goals shows that they start at 1.
    ik.setIKPositionWeight(0.5f);
    frames(1);
    expectNear(animator.getIKPosition(AvatarIKGoal::LeftHand), {4, 5, 6});
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 0.25f);
    expectNear(animator.getIKPosition(AvatarIKGoal::RightHand), {-1, 1, 0});
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::RightHand), 0.5f);
    EXPECT_FLOAT_EQ(animator.getIKRotationWeight(AvatarIKGoal::RightHand), 0.5f);

    // Weight 0 switches the IK off; a destroyed target lets that hand go.
    ik.setIKPositionWeight(0);
    // The solver is not told that its target is gone; it has to notice by itself in the next pass.
    destroy(right.gameObject());
    frames(1);
    EXPECT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(animator.getIKRotationWeight(AvatarIKGoal::LeftHand), 0);
    // With the overall weight at 0 both hands read 0, whatever the reason. Raising it again
    // separates the two: the left hand returns to 0.5 * 1, while the right stays at 0 because its
    // target no longer exists.
    ik.setIKPositionWeight(1);
    frames(1);
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 0.5f);
    EXPECT_EQ(animator.getIKPositionWeight(AvatarIKGoal::RightHand), 0);
}

TEST_F(BipedIKSolverTest, AHandTakesTheFingerPoseOfItsPoseRootAndKeepsItsOwnWithoutOne) {
    // Adds a joint below `parent`. Passing false keeps its local values as they are, and the
    // angles set are local too, because the pose is compared joint by joint.
    auto finger = [](Transform& parent, const std::string& name, glm::vec3 euler) -> Transform& {
        Transform& t = GameObject::create(name).transform();
        t.setParent(&parent, false);
        t.setLocalEulerAngles(euler);
        return t;
    };
    Transform& hand = GameObject::create("RightHand").transform();
    Transform& index = finger(hand, "Index1", {0, 0, 0});
    Transform& tip = finger(index, "Index2", {0, 0, 0});
    Transform& grip = GameObject::create("Grip").transform();
    // The grip's joints have other names than the hand's, so they can be matched only by their
    // place in the hierarchy.
    Transform& gripIndex = finger(grip, "GripIndex1", {40, 0, 0});
    finger(gripIndex, "GripIndex2", {0, 0, 30});
    HandPose& pose = hand.gameObject().addComponent<HandPose>();

    frames(1);
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity, the rotation the finger started
    // with.
    EXPECT_LT(Mathf::angle(index.localRotation(), glm::quat(1, 0, 0, 0)), 0.01f) << "no pose root: untouched";

    pose.setPoseRoot(&grip);
    frames(1);
    EXPECT_LT(Mathf::angle(index.localRotation(), Mathf::euler({40, 0, 0})), 0.01f);
    // Index2 is a child of Index1, so the copy has to go down the whole chain and not stop at the
    // hand's direct children.
    EXPECT_LT(Mathf::angle(tip.localRotation(), Mathf::euler({0, 0, 30})), 0.01f);
    EXPECT_LT(Mathf::angle(grip.localRotation(), glm::quat(1, 0, 0, 0)), 0.01f) << "the grip itself is left alone";
}

}  // namespace
}  // namespace ovalune
