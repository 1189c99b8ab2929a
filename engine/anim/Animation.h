// Animation: the legacy player: named clips on an object, one playing at a time, with events.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBindings.h"
#include "engine/core/Component.h"

namespace ovalune {

class Animation : public Behaviour {
    OVALUNE_COMPONENT(Animation)

    std::shared_ptr<AnimationClip> clip;                 // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;   // what play(name) can play
    bool playAutomatically = true;                       // play the default clip when enabled
    WrapMode wrapMode = WrapMode::Default;               // Default: each clip's own

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Plays the default clip; false (and one log line) when there is none.
    bool play();
    /// Plays the clip of that name from the list (or the default clip); a clip already playing
    /// goes on where it is. False, with one log line per name, when there is no such clip.
    bool play(std::string_view name);
    void stop();
    /// True while a clip plays: a clip that plays once stops at its end.
    bool isPlaying() const { return static_cast<bool>(playing_); }
    bool isPlaying(std::string_view name) const { return playing_ && playing_->name() == name; }
    /// Seconds into the playing clip (0 when none plays).
    float time() const { return playing_ ? static_cast<float>(time_) : 0.0f; }

    /// One frame of the playing clip (the animation system calls it).
    void animate(float dt);

private:
    void start(const std::shared_ptr<AnimationClip>& c);

    std::shared_ptr<AnimationClip> playing_;
    double time_ = 0;
    bool fresh_ = false;
    ClipBindings bindings_;
    std::vector<ClipBindings::Value> scratch_;
    std::set<std::string> reported_;
};

}  // namespace ovalune
