// FaceExpressionManager: registered so that room content can carry it.
#include "care/FaceExpressionManager.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(FaceExpressionManager)

}  // namespace ovalune
