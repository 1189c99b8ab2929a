// Ad: a button that asks the hub for an interstitial of slot `argu`.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace ovalune {

class Ad : public Behaviour {
    OVALUNE_COMPONENT(Ad)
public:
    std::int32_t argu = 0;

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();
};

}  // namespace ovalune
