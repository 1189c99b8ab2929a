// BipedIKSolver: effectors to animator IK goals.
#include "engine/packages/BipedIKSolver.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace ovalune {

// Turns the two hand effectors into goals on the Animator of the same object during its IK pass.
// Each goal gets the target's position and rotation, with the effector's own weights scaled by the
// overall one.
OVALUNE_REGISTER_COMPONENT(BipedIKSolver)

void BipedIKSolver::fields(Fields& f) {
    f("leftHandEffector", leftHandEffector);
    f("rightHandEffector", rightHandEffector);
    f("ikPositionWeight", ikPositionWeight);
    f("reportedNoAnimator", reportedNoAnimator_);
}

void BipedIKSolver::operations(Operations<BipedIKSolver>& o) {
    o.on("setIKPositionWeight", &BipedIKSolver::setIKPositionWeight);
}

void BipedIKSolver::setIKPositionWeight(float weight) { ikPositionWeight = Mathf::clamp01(weight); }

void BipedIKSolver::OnAnimatorIK(int) {
    Animator* animator = getComponent<Animator>();
    if (!animator) {
        // The pass repeats, so the flag limits the message to one; it is also among the visited
        // fields.
        if (!reportedNoAnimator_) Log::write(transform().path() + ": BipedIKSolver needs an Animator on its object");
        reportedNoAnimator_ = true;
        return;
    }
    // Clamped again because the public field can be set without going through the setter.
    float overall = Mathf::clamp01(ikPositionWeight);
    auto apply = [&](const IKEffector& e, AvatarIKGoal goal) {
        Transform* t = e.target.get();
        if (!t) return;  // goals start each pass unweighted: the animation's hand stays
        animator->setIKPosition(goal, t->position());
        animator->setIKRotation(goal, t->rotation());
        // Both weights multiply: an effector at 0.5 under an overall weight of 0.5 pulls with
        // 0.25.
        animator->setIKPositionWeight(goal, Mathf::clamp01(e.positionWeight) * overall);
        animator->setIKRotationWeight(goal, Mathf::clamp01(e.rotationWeight) * overall);
    };
    apply(leftHandEffector, AvatarIKGoal::LeftHand);
    apply(rightHandEffector, AvatarIKGoal::RightHand);
}

}  // namespace ovalune
