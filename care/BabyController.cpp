// BabyController: registered so that room content can carry it.
#include "care/BabyController.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(BabyController)

}  // namespace ovalune
