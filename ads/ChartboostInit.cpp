// ChartboostInit: no behaviour; it exists so scenes that carry it load.
#include "ads/ChartboostInit.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(ChartboostInit)

}  // namespace ovalune
