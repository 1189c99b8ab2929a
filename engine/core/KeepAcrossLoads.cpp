// KeepAcrossLoads: dontDestroyOnLoad from content.
#include "engine/core/KeepAcrossLoads.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(KeepAcrossLoads)

void KeepAcrossLoads::Awake() { dontDestroyOnLoad(gameObject()); }

}  // namespace ovalune
