// AnimationSystem: the per-frame pass over animators and legacy animations.
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ovalune {

AnimationSystem* AnimationSystem::current() {
    return Engine::running() ? Engine::current().system<AnimationSystem>() : nullptr;
}

void AnimationSystem::add(Behaviour& b, Step step) {
    for (const Entry& e : entries_)
        if (e.component == &b) return;
    entries_.push_back({&b, step});
}

void AnimationSystem::remove(Behaviour& b) {
    for (Entry& e : entries_)
        if (e.component == &b) e.component = nullptr;
    if (!running_) std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

void AnimationSystem::animate() {
    const float dt = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    running_ = true;
    // Index loop: an event may enable another animator (appended, stepped this frame too) or
    // disable one (its slot reads null).
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry e = entries_[i];
        if (!e.component) continue;
        Engine::current().guarded(*e.component, "animate", [&] { e.step(*e.component, dt, unscaled); });
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

}  // namespace ovalune
