// KeepAcrossLoads: marks its object to survive scene loads, for objects laid out in content
// (such as the care rooms' sound manager) that hold no code of their own to do it.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class KeepAcrossLoads : public Behaviour {
    OVALUNE_COMPONENT(KeepAcrossLoads)

    void Awake() override;
};

}  // namespace ovalune
