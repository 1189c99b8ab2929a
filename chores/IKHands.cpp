// IKHands: hand IK goals from the carried item's grips.
#include "chores/IKHands.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace ovalune {

// Pulls the hands to the grips on each IK callback, using the Animator that Start looked up.
// leftHandObj and rightHandObj only switch their hand on; the goal itself comes from attachLeft or
// attachRight.
OVALUNE_REGISTER_COMPONENT(IKHands)

void IKHands::fields(Fields& f) {
    f("leftHandObj", leftHandObj);
    f("rightHandObj", rightHandObj);
    f("attachLeft", attachLeft);
    f("attachRight", attachRight);
    f("leftHandPositionWeight", leftHandPositionWeight);
    f("leftHandRotationWeight", leftHandRotationWeight);
    f("rightHandPositionWeight", rightHandPositionWeight);
    f("rightHandRotationWeight", rightHandRotationWeight);
    f("animator", animator);
    f("reportedNoLeftGoal", reportedNoLeftGoal_);
    f("reportedNoRightGoal", reportedNoRightGoal_);
}

void IKHands::Start() { animator = getComponent<Animator>(); }

void IKHands::OnAnimatorIK(int) {
    // Returns false only when there is no Animator, which would fail for the other hand too. A
    // missing grip returns true, so the right hand still gets its turn.
    auto reach = [this](AvatarIKGoal goal, const Ref<Transform>& attach, float positionWeight,
                        float rotationWeight, bool& reported) {
        Animator* a = animator.get();
        if (!a) return false;
        Transform* t = attach.get();
        if (!t) {
            // The hand keeps its animation; one line, not one per frame.
            if (!reported)
                Log::write(transform().path() + ": IKHands has no " +
                           (goal == AvatarIKGoal::LeftHand ? "attachLeft" : "attachRight") +
                           " to reach for; that hand follows its animation");
            // Never cleared here, so a grip that comes back and is lost again is not logged a
            // second time. Each hand has its own flag.
            reported = true;
            return true;
        }
        a->setIKPositionWeight(goal, positionWeight);
        a->setIKRotationWeight(goal, rotationWeight);
        // The grip's position and rotation are read anew on every call, so the goal keeps up with
        // an item that moves.
        a->setIKPosition(goal, t->position());
        a->setIKRotation(goal, t->rotation());
        return true;
    };
    if (leftHandObj &&
        !reach(AvatarIKGoal::LeftHand, attachLeft, leftHandPositionWeight, leftHandRotationWeight, reportedNoLeftGoal_))
        return;
    if (rightHandObj)
        reach(AvatarIKGoal::RightHand, attachRight, rightHandPositionWeight, rightHandRotationWeight,
              reportedNoRightGoal_);
}

}  // namespace ovalune
