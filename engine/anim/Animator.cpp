// Animator: the state machine of a controller, applied to its object once a frame.
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Animator)

namespace {
// The system hands over both frame times, and the animator's update mode picks one, so an
// UnscaledTime animator keeps moving while scaled time stands still.
void stepAnimator(Behaviour& b, float dt, float unscaledDt) {
    auto& a = static_cast<Animator&>(b);
    a.animate(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt);
}
}  // namespace

void Animator::fields(Fields& f) {
    f("controller", controller);
    f("speed", speed);
    f("updateMode", updateMode);
}

void Animator::Awake() { reset(); }

void Animator::OnEnable() {
    if (auto* s = AnimationSystem::current()) s->add(*this, &stepAnimator);
}

void Animator::OnDisable() {
    if (auto* s = AnimationSystem::current()) s->remove(*this);
    // As in the original engine, a disabled animator forgets its state and parameters: enabled
    // again, it starts over in the default state. A play() while disabled is kept.
    reset();
}

// Puts the animator in the controller's default state with default parameters. bound_ records
// which controller the state indices and bools_ belong to; other methods compare it with
// `controller` to notice a swap. Without a controller no state is set.
void Animator::reset() {
    bound_ = controller;
    current_ = {};
    next_ = {};
    fading_ = false;
    fadeElapsed_ = fadeDuration_ = 0;
    bools_.clear();
    // epoch_ counts changes of state. applyPose() and animate() remember it and compare later to
    // learn whether code they ran has changed the state, so a new way of changing state must raise
    // it too.
    ++epoch_;
    if (!controller) return;
    current_.state = controller->defaultState;
    for (const auto& p : controller->parameters) bools_.push_back(p.defaultValue);
}

// Gate for the calls that change the animator: it first resets after a controller swap, so indices
// looked up next fit bools_ and current_. A missing controller is logged once, then just returns
// false.
bool Animator::ready(const char* call, std::string_view state) {
    if (controller != bound_) reset();
    if (controller) return true;
    if (!reportedNoController_) {
        reportedNoController_ = true;
        Log::write(std::string(call) + "('" + std::string(state) + "') on '" + name() +
                   "' does nothing: the Animator has no controller (set its controller field)");
    }
    return false;
}

// Gives the state's index, or -1 when the caller should do nothing. Layers -1 and 0 both mean the
// single layer. The prefixes in the report keys keep layers, states and parameters from being
// mistaken for each other.
int Animator::stateFor(const char* call, std::string_view state, int layer) {
    if (layer != -1 && layer != 0) {
        if (controller->firstReport("layer|" + std::to_string(layer)))
            Log::write(std::string(call) + ": animator '" + controller->name() + "' has only layer 0, not layer " +
                       std::to_string(layer) + " (on '" + name() + "')");
        return -1;
    }
    int s = controller->stateIndex(state);
    if (s < 0 && controller->firstReport("state|" + std::string(state)))
        Log::write(std::string(call) + ": state '" + std::string(state) + "' could not be found in animator '" +
                   controller->name() + "' (on '" + name() + "'); add the state or fix the name");
    return s;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!ready("Animator.play", state)) return;
    int s = stateFor("Animator.play", state, layer);
    if (s < 0) return;
    // Negative infinity stands for "no time given": a state already playing without a fade is left
    // alone, any other start begins at 0. An explicit time restarts even the current state.
    bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && s == current_.state && !fading_) return;
    float nt = keep || std::isnan(normalizedTime) ? 0.0f : normalizedTime;
    fading_ = false;
    // Normalized time becomes seconds: 0.5 in a state 2 s long starts at 1 s. The final true marks
    // it fresh, so the next frame shows exactly that point.
    current_ = {s, static_cast<double>(nt) * controller->states[s].length(), true};
    ++epoch_;
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
    if (!ready("Animator.crossFade", state)) return;
    int s = stateFor("Animator.crossFade", state, layer);
    if (s < 0) return;
    // The duration is a fraction of the current state's length, the offset a fraction of the
    // target's: leaving a 2 s state with 0.25 fades for 0.5 s. Without a current state the factor
    // does not matter, as fadeTo() cuts.
    double from = current_.state >= 0 ? controller->states[current_.state].length() : 1.0;
    fadeTo(s, static_cast<double>(normalizedTimeOffset) * controller->states[s].length(), normalizedDuration * from);
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
    if (!ready("Animator.crossFadeInFixedTime", state)) return;
    int s = stateFor("Animator.crossFadeInFixedTime", state, layer);
    if (s < 0) return;
    fadeTo(s, fixedTimeOffset, seconds);
}

void Animator::fadeTo(int state, double offsetSeconds, double seconds) {
    // Lets a caller ask for the same fade on every frame without starting it over.
    if (fading_ && next_.state == state) return;  // already on its way there
    // With no time to fade or nothing to fade from, the target becomes current at once.
    if (seconds <= 0 || current_.state < 0) {
        fading_ = false;
        current_ = {state, offsetSeconds, true};
        ++epoch_;
        return;
    }
    ++epoch_;
    fading_ = true;
    fadeFresh_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
    // A fade to another state replaces one under way: current_ stays the source and the earlier
    // target is dropped.
    next_ = {state, offsetSeconds, true};
    // Where the fade starts for what only the next state drives: the values as they are now.
    fadeFrom_.clear();
    const auto& to = controller->states[state];
    const auto& from = controller->states[current_.state];
    if (!to.clip) return;
    const auto& nb = bindings_.bind(to.clip, transform());
    const std::vector<ClipBindings::Binding>* cb = from.clip ? &bindings_.bind(from.clip, transform()) : nullptr;
    // Properties the current state also drives are left out, because applyPose() blends those from
    // its live sample; the rest need this snapshot as their starting value.
    for (const auto& b : nb) {
        bool shared = false;
        if (cb)
            for (const auto& c : *cb) shared = shared || c.sameProperty(b);
        if (!shared) fadeFrom_.push_back(ClipBindings::read(b));
    }
}

void Animator::setBool(std::string_view n, bool value) {
    if (!ready("Animator.setBool", n)) return;
    int i = controller->parameterIndex(n);
    if (i < 0) {
        if (controller->firstReport("parameter|" + std::string(n)))
            Log::write("Animator.setBool: parameter '" + std::string(n) + "' does not exist in animator '" +
                       controller->name() + "' (on '" + name() + "'); add it to its parameters or fix the name");
        return;
    }
    bools_[i] = value;
}

bool Animator::getBool(std::string_view n) const {
    if (!controller) return false;
    int i = controller->parameterIndex(n);
    if (i < 0) {
        if (controller->firstReport("parameter|" + std::string(n)))
            Log::write("Animator.getBool: parameter '" + std::string(n) + "' does not exist in animator '" +
                       controller->name() + "' (on '" + name() + "'); add it to its parameters or fix the name");
        return false;
    }
    // A const getter cannot reset, so after a controller swap it answers with the new controller's
    // default until the next reset.
    if (bound_ != controller || static_cast<std::size_t>(i) >= bools_.size()) return controller->parameters[i].defaultValue;
    return bools_[i];
}

const std::string& Animator::currentStateName() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string none;
    if (!controller || bound_ != controller || current_.state < 0) return none;
    return controller->states[current_.state].name;
}

const std::string& Animator::nextStateName() const {
    static const std::string none;
    if (!fading_ || !controller || bound_ != controller) return none;
    return controller->states[next_.state].name;
}

float Animator::normalizedTime() const {
    if (!controller || bound_ != controller || current_.state < 0) return 0;
    return normalizedOf(current_, current_.time);
}

float Animator::normalizedOf(const Playing& p, double time) const {
    // Not wrapped to 0..1: 5 s into a state 2 s long gives 2.5. checkTransitions() counts passes
    // by the whole part.
    return static_cast<float>(time / controller->states[p.state].length());
}

// Weights are held to 0..1 and cleared before each IK pass, so they have to be set again in every
// OnAnimatorIK.
void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) { ikGoal(goal).positionWeight = Mathf::clamp01(weight); }
void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) { ikGoal(goal).rotationWeight = Mathf::clamp01(weight); }

// Moves one state's clock and returns the time before the move, which together with includeFrom
// bounds the events of this frame. The state's own speed multiplies the animator's, already
// contained in `step`.
double Animator::advance(Playing& p, double step, bool& includeFrom) {
    double prev = p.time;
    includeFrom = p.fresh;
    if (p.fresh) p.fresh = false;  // first evaluation: sampled where it starts
    else p.time += step * controller->states[p.state].speed;
    return prev;
}

// Starts the first transition that passes, in list order, with those from any state tried before
// those of the current one. An any-state transition into the current state is skipped, or it would
// restart that state again and again while its conditions hold.
bool Animator::checkTransitions(double prevN, double curN, bool includeFrom) {
    const AnimatorController& c = *controller;
    auto passes = [&](const AnimatorController::Transition& t) {
        for (const auto& cond : t.conditions)
            if (bools_[cond.parameter] != cond.value) return false;
        if (!t.hasExitTime) return true;
        // Below 1 the exit time comes round again each pass; from 1 on it is passed once.
        double at = t.exitTime;
        if (at < 1.0) {
            if (curN < at) return false;
            // Moves the exit time to its latest pass: with 0.9 and curN 2.3 it becomes 1.9. The
            // transition then fires only if prevN was still below 1.9, that is in the frame that
            // crossed it.
            at += std::floor(curN - at);
        }
        return curN >= at && (at > prevN || (includeFrom && at >= prevN));
    };
    const AnimatorController::Transition* fire = nullptr;
    for (const auto& t : c.transitions)
        if (t.from == AnimatorController::kAnyState && t.to != current_.state && passes(t)) {
            fire = &t;
            break;
        }
    if (!fire)
        for (const auto& t : c.transitions)
            if (t.from == current_.state && passes(t)) {
                fire = &t;
                break;
            }
    if (!fire) return false;
    fadeTo(fire->to, 0, fire->duration);
    return true;
}

// Writes this frame's values in two passes: first what the current state drives, blended with the
// next state where both drive it, then what the next state alone drives, blended from the
// fadeFrom_ snapshot.
void Animator::applyPose() {
    const std::uint64_t epoch = epoch_;
    Ref<Animator> self(this);
    Transform& root = transform();
    scratchA_.clear();
    scratchB_.clear();
    const auto& sa = controller->states[current_.state];
    if (sa.clip) ClipBindings::sample(bindings_.bind(sa.clip, root), sa.clip->localTime(current_.time), scratchA_);
    if (fading_) {
        const auto& sb = controller->states[next_.state];
        if (sb.clip) ClipBindings::sample(bindings_.bind(sb.clip, root), sb.clip->localTime(next_.time), scratchB_);
    }
    // Share of the next state: 0.1 s into a fade of 0.5 s gives 0.2.
    const float w = fadeDuration_ > 0 ? Mathf::clamp01(static_cast<float>(fadeElapsed_ / fadeDuration_)) : 1.0f;
    // A write can switch objects off and so run other code: stop when that changed our state.
    auto stillOurs = [&] { return self && epoch_ == epoch; };
    for (std::size_t i = 0; i < scratchA_.size() && stillOurs(); ++i) {
        const ClipBindings::Value& a = scratchA_[i];
        const ClipBindings::Value* b = nullptr;
        for (const auto& v : scratchB_)
            if (v.binding->sameProperty(*a.binding)) b = &v;
        // What only the current state drives holds its value through the fade.
        ClipBindings::write(b ? ClipBindings::blend(a, *b, w) : a);
    }
    for (std::size_t i = 0; i < scratchB_.size() && stillOurs(); ++i) {
        const ClipBindings::Value& b = scratchB_[i];
        bool shared = false;
        for (const auto& a : scratchA_) shared = shared || a.binding->sameProperty(*b.binding);
        // Already written, blended, by the loop above.
        if (shared) continue;
        const ClipBindings::Value* from = nullptr;
        for (const auto& f : fadeFrom_)
            if (f.binding->sameProperty(*b.binding)) from = &f;
        ClipBindings::write(from ? ClipBindings::blend(*from, b, w) : b);
    }
}

void Animator::animate(float dt) {
    if (controller != bound_) reset();
    if (!controller || current_.state < 0) return;
    Ref<Animator> self(this);
    const double step = static_cast<double>(dt) * speed;

    // Time.
    bool freshA = false, freshB = false;
    const double prevA = advance(current_, step, freshA);
    struct Due {
        std::shared_ptr<AnimationClip> clip;
        const AnimationClip::Event* event;
    };
    // Events are gathered before the pose is written, since writes and handlers may change the
    // state. Each entry shares ownership of its clip, so the event pointer stays valid even if the
    // controller is replaced meanwhile.
    std::vector<Due> due;
    auto collect = [&](const Playing& p, double from, bool includeFrom) {
        const auto& clip = controller->states[p.state].clip;
        if (!clip) return;
        for (const auto* e : clip->eventsBetween(from, p.time, includeFrom)) due.push_back({clip, e});
    };
    collect(current_, prevA, freshA);
    if (fading_) {
        const double prevB = advance(next_, step, freshB);
        // The first frame of a fade counts no time and so has weight 0. After that the absolute
        // step is added, so a negative speed still brings the fade to its end.
        if (fadeFresh_) fadeFresh_ = false;
        else fadeElapsed_ += std::fabs(step);
        collect(next_, prevB, freshB);
    }

    // Pose, then events.
    applyPose();
    const std::uint64_t epoch = epoch_;
    for (const Due& d : due) {
        // A handler that disables or destroys the animator cancels the remaining events.
        if (!self || !isActiveAndEnabled()) return;
        ClipBindings::fireEvent(gameObject(), *d.clip, *d.event);
    }
    if (!self || !isActiveAndEnabled() || !controller || bound_ != controller) return;

    // A finished fade hands over; otherwise the parameters may start a transition, which shows
    // from the next frame on. An event that played or faded has decided already.
    if (epoch == epoch_) {
        // The small tolerance absorbs rounding in the summed steps, which could otherwise cost an
        // extra frame.
        if (fading_ && fadeElapsed_ >= fadeDuration_ - 1e-9) {
            // The next state keeps the time it has played during the fade, so it carries on
            // instead of starting over.
            current_ = next_;
            fading_ = false;
            ++epoch_;
        } else if (!fading_) {
            // Reached only outside a fade, so parameters cannot interrupt one; play() and the
            // crossfade calls can.
            checkTransitions(normalizedOf(current_, prevA), normalizedOf(current_, current_.time), freshA);
        }
    }

    // The IK pass: goals start unweighted; components set them in OnAnimatorIK.
    for (IKGoal& g : ik_) g.positionWeight = g.rotationWeight = 0;
    GameObject& go = gameObject();
    // Indexed, with the size read anew each round, because a handler may add components and so
    // invalidate iterators.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c->isDestroyed() || !c->isEnabled()) continue;
        Engine::current().guarded(*c, "OnAnimatorIK", [c] { c->OnAnimatorIK(0); });
        // The handler may have destroyed this animator or its object, and the loop uses both.
        if (!self || go.destroyed()) return;
    }
}

}  // namespace ovalune
