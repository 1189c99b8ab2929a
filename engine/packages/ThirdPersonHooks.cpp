// ThirdPersonHooks: the game's slots, emptied for every new engine.
#include "engine/packages/ThirdPersonHooks.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflection.h"

namespace ovalune {

// Defines the package's static slots, one set shared by the whole process, and the functions that
// empty and reflect them together. TriggerActionUser tests a slot before calling it, since calling
// an empty std::function throws.
std::function<void()> ThirdPersonHooks::showActionButton;
std::function<void()> ThirdPersonHooks::hideActionButton;
std::function<void(TriggerAction*)> ThirdPersonHooks::performAction;
std::function<Routine()> ThirdPersonHooks::levelFailed;
std::function<void(AICharacter&)> ThirdPersonHooks::enemyDied;

// Assigning nullptr also destroys the stored callable and its captures; a slot left out here would
// survive the reset.
void ThirdPersonHooks::clear() {
    showActionButton = nullptr;
    hideActionButton = nullptr;
    performAction = nullptr;
    levelFailed = nullptr;
    enemyDied = nullptr;
}

void ThirdPersonHooks::statics(Fields& f) {
    f("showActionButton", showActionButton);
    f("hideActionButton", hideActionButton);
    f("performAction", performAction);
    f("levelFailed", levelFailed);
    f("enemyDied", enemyDied);
}

OVALUNE_REGISTER_CLASS(ThirdPersonHooks)

}  // namespace ovalune
