// AICharacter: an enemy's death.
#include "engine/packages/AICharacter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/packages/ThirdPersonHooks.h"

namespace ovalune {

// Registers the component and handles death by logging a line, then calling the game's enemyDied
// hook if one is set.
OVALUNE_REGISTER_COMPONENT(AICharacter)

void AICharacter::onDeath() {
    Log::write("Enemy Died xD");
    if (ThirdPersonHooks::enemyDied) ThirdPersonHooks::enemyDied(*this);
}

}  // namespace ovalune
