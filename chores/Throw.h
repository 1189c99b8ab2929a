// Throw: the throwing attack an animation event starts. After a wind-up, one copy of an attack
// template leaves `attackPoint` along each of `throwAngles`, then the throw sound plays.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class AudioClip;

class Throw : public Behaviour {
    OVALUNE_COMPONENT(Throw)

    /// Wind-up before the throw leaves the hand, seconds.
    static constexpr float kWindUp = 0.63f;

    std::vector<float> throwAngles;          // yaw of each throw, degrees
    std::vector<Ref<Transform>> attackPrefab;  // templates: [0] the plain throw, [1] and [2] the others
    Ref<GameObject> attackPoint;             // where the copies appear, turned to each angle
    std::shared_ptr<AudioClip> attackSnd;

    void fields(Fields& f) override;
    static void operations(Operations<Throw>& o);

    /// `temp` 0 throws template 0; anything else a random one of templates 1 and 2.
    Routine Shoot(int temp);
};

}  // namespace ovalune
