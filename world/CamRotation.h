// CamRotation: a marker left on some cameras; it does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class CamRotation : public Behaviour {
    OVALUNE_COMPONENT(CamRotation)
};

}  // namespace ovalune
