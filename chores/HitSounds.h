// HitSounds: the punch and kick sounds the fighting animations call, each played once at the
// main camera.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class AudioClip;

class HitSounds : public Behaviour {
    OVALUNE_COMPONENT(HitSounds)

    std::shared_ptr<AudioClip> RPunch, LPunch, RKick;

    void fields(Fields& f) override;
    static void operations(Operations<HitSounds>& o);

    void RightPunch();
    void LeftPunch();
    void Kick();
};

}  // namespace ovalune
