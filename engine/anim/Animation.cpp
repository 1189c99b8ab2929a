// Animation: the legacy clip player.
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Animation)

namespace {
void stepAnimation(Behaviour& b, float dt, float) { static_cast<Animation&>(b).animate(dt); }
}  // namespace

void Animation::fields(Fields& f) {
    f("clip", clip);
    f("clips", clips);
    f("playAutomatically", playAutomatically);
    f("wrapMode", wrapMode);
}

void Animation::OnEnable() {
    // The system keeps this component by address, so OnDisable has to take it out again.
    if (auto* s = AnimationSystem::current()) s->add(*this, &stepAnimation);
    // A clip started by play() while the component was disabled goes on instead of being replaced
    // by the default one.
    if (playAutomatically && clip && !playing_) start(clip);
}

void Animation::OnDisable() {
    if (auto* s = AnimationSystem::current()) s->remove(*this);
    playing_.reset();
}

bool Animation::play() {
    if (!clip) {
        if (reported_.insert("").second)
            Log::write("Animation.play on '" + name() + "' does nothing: it has no default clip (set its clip field)");
        return false;
    }
    if (playing_ != clip) start(clip);
    return true;
}

bool Animation::play(std::string_view n) {
    std::shared_ptr<AnimationClip> found;
    // There is no break, so among clips of the same name the last in the list wins.
    for (const auto& c : clips)
        if (c && c->name() == n) found = c;
    if (!found && clip && clip->name() == n) found = clip;
    if (!found) {
        if (reported_.insert(std::string(n)).second)
            Log::write("Animation.play: clip '" + std::string(n) + "' is not among the clips of '" + name() +
                       "'; add it to its clips list or fix the name");
        return false;
    }
    if (playing_ != found) start(found);
    return true;
}

void Animation::stop() { playing_.reset(); }

void Animation::start(const std::shared_ptr<AnimationClip>& c) {
    playing_ = c;
    time_ = 0;
    // Makes the next animate() show time 0 without adding dt: with dt 0.25 the frames show 0,
    // 0.25, 0.5.
    fresh_ = true;
}

void Animation::animate(float dt) {
    if (!playing_) return;
    std::shared_ptr<AnimationClip> c = playing_;  // an event may stop or replace it
    Ref<Animation> self(this);
    double prev = time_;
    bool includeFrom = fresh_;
    if (fresh_) fresh_ = false;
    else time_ += dt;
    WrapMode mode = c->resolve(wrapMode);
    // Once is the one mode that ends by itself. time_ is tested again after the events, because an
    // event that restarts this same clip sets it to 0 and the clip must then go on.
    bool ends = mode == WrapMode::Once && time_ >= c->length;

    scratch_.clear();
    ClipBindings::sample(bindings_.bind(c, transform()), c->localTime(time_, wrapMode), scratch_);
    // A write can run code that disables this object or switches clips; the values left over then
    // belong to a clip that no longer plays.
    for (std::size_t i = 0; i < scratch_.size() && self && playing_ == c; ++i) ClipBindings::write(scratch_[i]);
    auto due = c->eventsBetween(prev, time_, includeFrom, wrapMode);
    for (const auto* e : due) {
        // An event that disables or destroys the player drops the events still due; one that only
        // changes the clip does not.
        if (!self || !isActiveAndEnabled()) return;
        ClipBindings::fireEvent(gameObject(), *c, *e);
    }
    // Played once, the clip stops on its last pose, unless an event started another meanwhile.
    if (self && ends && playing_ == c && time_ >= c->length) playing_.reset();
}

}  // namespace ovalune
