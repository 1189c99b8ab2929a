// BipedIKSolver: the full-body IK layer of a humanoid: hand effectors pulled towards target
// transforms, blended by their own weights and one overall weight, handed to the animator's IK
// goals in each IK pass (the renderer solves the limbs from those goals).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"

namespace ovalune {

class Animator;

struct IKEffector {
    /// Where the hand goes (empty: the hand follows its animation).
    Ref<Transform> target;
    float positionWeight = 1;  // 0..1
    float rotationWeight = 1;  // 0..1

    void fields(Fields& f) {
        f("target", target);
        f("positionWeight", positionWeight);
        f("rotationWeight", rotationWeight);
    }
};

class BipedIKSolver : public Behaviour {
    OVALUNE_COMPONENT(BipedIKSolver)

    IKEffector leftHandEffector;
    IKEffector rightHandEffector;
    /// Overall weight of the solver, 0..1: scales every effector (0 switches the IK off).
    float ikPositionWeight = 1;

    void fields(Fields& f) override;
    static void operations(Operations<BipedIKSolver>& o);
    void OnAnimatorIK(int layer) override;

    void setIKPositionWeight(float weight);
    void setLeftHandTarget(Transform* t) { leftHandEffector.target = t; }
    void setRightHandTarget(Transform* t) { rightHandEffector.target = t; }

private:
    bool reportedNoAnimator_ = false;
};

}  // namespace ovalune
