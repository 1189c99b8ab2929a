// LoadRewarded: counts down on game time and asks the hub to refresh rewarded readiness.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class LoadRewarded : public Behaviour {
    OVALUNE_COMPONENT(LoadRewarded)
public:
    float interval = 10;

    void fields(Fields& f) override;
    void Start() override;
    void Update() override;
    void ConvertTimer();
};

}  // namespace ovalune
