// IKHands: while the mother carries an item, pulls her hands to the item's grips in each IK pass
// of her animator (enabled by a pick-up, disabled by a put-down).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ovalune {

class Animator;

class IKHands : public Behaviour {
    OVALUNE_COMPONENT(IKHands)

    // Only tested for being set: a hand whose object is empty is left to its animation.
    Ref<Transform> leftHandObj, rightHandObj;
    Ref<Transform> attachLeft, attachRight;  // the hand targets
    float leftHandPositionWeight = 1;   // 0..1
    float leftHandRotationWeight = 1;   // 0..1
    float rightHandPositionWeight = 1;  // 0..1
    float rightHandRotationWeight = 1;  // 0..1

    void fields(Fields& f) override;
    void Start() override;
    void OnAnimatorIK(int layer) override;

private:
    Ref<Animator> animator;  // the character's animator, looked up on the first frame
    bool reportedNoLeftGoal_ = false;
    bool reportedNoRightGoal_ = false;
};

}  // namespace ovalune
