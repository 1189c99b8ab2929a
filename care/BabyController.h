// BabyController: a marker component of the baby in the baby's room; it does nothing itself.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class BabyController : public Behaviour {
    OVALUNE_COMPONENT(BabyController)
};

}  // namespace ovalune
