// GrassCutter: counting the cut tufts and starting the level-up on the twelfth in the lawn level.
#include "chores/GrassCutter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "level/GamePlay.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(GrassCutter)

void GrassCutter::fields(Fields& f) {
    f("count", count);
    f("isComplete", isComplete);
}

void GrassCutter::OnTriggerEnter(Collider* other) {
    GameObject* tuft = other ? &other->gameObject() : nullptr;
    if (!tuft || !tuft->compareTag("Booti")) return;
    ++count;
    destroy(*tuft);

    GamePlay* play = GamePlay::instance.get();
    GamePlay::Levels* level = play ? play->currentLevel() : nullptr;
    if (!level || level->_3DlvlThing != GamePlay::_3DLevelThings::RunTimeAnimatorLevel) return;
    if (count >= kTuftsToComplete && !isComplete) {
        // Owned by the mower, so the completion ends with it if the mower goes first.
        startRoutine(play->ILevelUp(1));
        isComplete = true;
    }
}

}  // namespace ovalune
