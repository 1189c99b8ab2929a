// Animator: plays the states of an animator controller on its object: clips applied each frame,
// bool-driven transitions, cross-fades, events, and an inverse-kinematics pass whose goals the
// front end reads.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBindings.h"
#include "engine/core/Component.h"

namespace ovalune {

OVALUNE_ENUM(AvatarIKGoal, LeftFoot, RightFoot, LeftHand, RightHand)
OVALUNE_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)

class Animator : public Behaviour {
    OVALUNE_COMPONENT(Animator)

    /// "Keep the current state": play() of the state already playing does not restart it.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void fields(Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Switches to `state` at once, at `normalizedTime` (kKeepTime: from the start, or nothing
    /// when it is already the current state). Only layer 0 exists (-1 means it too).
    void play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    /// Blends into `state` over a fraction of the current state's length.
    void crossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
    /// Blends into `state` over `seconds`; the current state stays current until the fade ends.
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedTimeOffset = 0);

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    /// The current state's name ("" when nothing plays).
    const std::string& currentStateName() const;
    bool isName(std::string_view state) const { return currentStateName() == state; }
    /// Passes of the current state so far (1.0 at its end; grows on while it loops or holds).
    float normalizedTime() const;
    bool isInTransition() const { return fading_; }
    /// The state being faded into ("" when not in a transition).
    const std::string& nextStateName() const;

    // Inverse-kinematics goals: set them in OnAnimatorIK; weights are clamped to 0..1 and start
    // each pass at 0, so a goal nobody sets that frame has no effect.
    void setIKPosition(AvatarIKGoal goal, glm::vec3 position) { ikGoal(goal).position = position; }
    void setIKRotation(AvatarIKGoal goal, glm::quat rotation) { ikGoal(goal).rotation = rotation; }
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 getIKPosition(AvatarIKGoal goal) const { return ikGoal(goal).position; }
    glm::quat getIKRotation(AvatarIKGoal goal) const { return ikGoal(goal).rotation; }
    float getIKPositionWeight(AvatarIKGoal goal) const { return ikGoal(goal).positionWeight; }
    float getIKRotationWeight(AvatarIKGoal goal) const { return ikGoal(goal).rotationWeight; }

    /// One frame: time, transitions, the pose, events, then the IK pass (the animation system calls it).
    void animate(float dt);

private:
    struct Playing {
        int state = -1;
        double time = 0;    // seconds into the state (its clip's time before wrapping)
        bool fresh = true;  // not evaluated yet: sampled where it starts, events there fire
    };
    struct IKGoal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };

    bool ready(const char* call, std::string_view state);
    int stateFor(const char* call, std::string_view state, int layer);
    void reset();
    void fadeTo(int state, double offsetSeconds, double seconds);
    double advance(Playing& p, double step, bool& includeFrom);
    float normalizedOf(const Playing& p, double time) const;
    bool checkTransitions(double prevNormalized, double normalized, bool includeFrom);
    void applyPose();
    IKGoal& ikGoal(AvatarIKGoal g) { return ik_[static_cast<std::size_t>(g) & 3]; }
    const IKGoal& ikGoal(AvatarIKGoal g) const { return ik_[static_cast<std::size_t>(g) & 3]; }

    std::shared_ptr<AnimatorController> bound_;  // the controller the state below belongs to
    Playing current_, next_;
    std::uint64_t epoch_ = 0;  // bumped whenever the playing states are replaced
    bool fading_ = false, fadeFresh_ = false;
    double fadeElapsed_ = 0, fadeDuration_ = 0;
    std::vector<bool> bools_;
    ClipBindings bindings_;
    std::vector<ClipBindings::Value> fadeFrom_;  // fade start of what only the next state drives
    std::vector<ClipBindings::Value> scratchA_, scratchB_;
    std::array<IKGoal, 4> ik_{};
    bool reportedNoController_ = false;
};

}  // namespace ovalune
