// ChartboostInit: placeholder component of the network that has no adapter (its entries go to Facebook).
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class ChartboostInit : public Behaviour {
    OVALUNE_COMPONENT(ChartboostInit)
};

}  // namespace ovalune
