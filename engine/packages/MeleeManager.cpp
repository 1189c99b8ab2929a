// MeleeManager: the right-hand slot.
#include "engine/packages/MeleeManager.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

// Holds a reference to the right-hand item and exposes setting and clearing it as named
// operations.
OVALUNE_REGISTER_COMPONENT(MeleeManager)

void MeleeManager::operations(Operations<MeleeManager>& o) {
    o.on("setRightWeapon", &MeleeManager::setRightWeapon);
    o.on("clearRightWeapon", &MeleeManager::clearRightWeapon);
}

}  // namespace ovalune
