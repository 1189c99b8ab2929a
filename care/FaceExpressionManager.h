// FaceExpressionManager: a marker component of the care rooms' mother; it does nothing itself.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class FaceExpressionManager : public Behaviour {
    OVALUNE_COMPONENT(FaceExpressionManager)
};

}  // namespace ovalune
