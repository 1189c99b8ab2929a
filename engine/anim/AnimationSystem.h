// AnimationSystem: steps every live animator and legacy animation once a frame, after Update and
// the routines and before LateUpdate, as the original engine does.
#pragma once

#include <vector>

#include "engine/core/Engine.h"

namespace ovalune {

class AnimationSystem : public EngineSystem {
public:
    /// One animation step of a component: `scaledDt` and `unscaledDt` are this frame's.
    using Step = void (*)(Behaviour& b, float scaledDt, float unscaledDt);

    /// The running engine's animation system (nullptr when there is no engine).
    static AnimationSystem* current();

    /// Enabled animators and animations join in OnEnable and leave in OnDisable.
    void add(Behaviour& b, Step step);
    void remove(Behaviour& b);

    void animate() override;

private:
    struct Entry {
        Behaviour* component;  // null once removed (compacted after the pass)
        Step step;
    };
    std::vector<Entry> entries_;
    bool running_ = false;
};

}  // namespace ovalune
