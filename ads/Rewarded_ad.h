// Rewarded_ad: a button that asks the hub for a rewarded video of slot `argu`.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace ovalune {

class Rewarded_ad : public Behaviour {
    OVALUNE_COMPONENT(Rewarded_ad)
public:
    std::int32_t argu = 0;

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();
};

}  // namespace ovalune
