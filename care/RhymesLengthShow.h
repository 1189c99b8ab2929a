// RhymesLengthShow: the music player's progress bar over the rhyme playing, starting over when full.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class AudioClip;

/// Follows the clip of the sound hub's rhyme source and scales the bar's x from 0 to 1 over its length.
class RhymesLengthShow : public Behaviour {
    OVALUNE_COMPONENT(RhymesLengthShow)

    Ref<Transform> ProgressBar;  // local x scale 0..1 is the played fraction

    static constexpr float kFull = 0.999f;  // an x scale at or above this restarts the bar

    void fields(Fields& f) override;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Switches the animator of the object tagged "iPodSystem" on or off.
    void playerAnimation(bool on);
    void setBarX(float x);

    std::shared_ptr<AudioClip> CurrentClip;  // the rhyme the bar follows
    float ClipLength = 0;                    // seconds
    float ClipStartTime = 0;                 // game time at which the bar started, seconds
    bool FirstFrame = true;                  // skip the fraction once
    float Scale = 0;                         // the last computed fraction
};

}  // namespace ovalune
