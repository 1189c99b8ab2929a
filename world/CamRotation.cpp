// CamRotation: registered so scenes that carry it load.
#include "world/CamRotation.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(CamRotation)

}  // namespace ovalune
