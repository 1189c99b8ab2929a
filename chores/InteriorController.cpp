// InteriorController: the distance test of an interior against the player.
#include "chores/InteriorController.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Start finds the player once; Update then measures the distance to it each frame and switches the
// interior to match, or does nothing while that reference is empty.
OVALUNE_REGISTER_COMPONENT(InteriorController)

void InteriorController::fields(Fields& f) {
    f("Interior", Interior);
    f("_player", _player);
    f("closeDistance", closeDistance);
    f("dist", dist);
}

void InteriorController::Start() {
    GameObject* player = GameObject::findWithTag("Player");
    _player = player ? &player->transform() : nullptr;
    if (!player)
        Log::write("InteriorController on '" + name() +
                   "': no active object tagged \"Player\": the interior stays as it is");
    if (!Interior) Log::write("InteriorController on '" + name() + "': no Interior object to show and hide");
}

void InteriorController::Update() {
    Transform* player = _player.get();
    if (!player) return;
    // Measured in three dimensions between the two origins, so height counts: a player 30 units
    // away and 40 above is at 50, which hides the interior at the default closeDistance.
    dist = glm::distance(player->position(), transform().position());
    if (GameObject* interior = Interior.get()) interior->setActive(dist < closeDistance);
}

}  // namespace ovalune
