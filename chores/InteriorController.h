// InteriorController: an interior shown only while the player is near. Switches `Interior` on
// when the object tagged "Player" is closer than `closeDistance`, off otherwise.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class InteriorController : public Behaviour {
    OVALUNE_COMPONENT(InteriorController)

    Ref<GameObject> Interior;
    float closeDistance = 50;  // units; at exactly this distance the interior is hidden

    void fields(Fields& f) override;

    void Start() override;
    void Update() override;

private:
    Ref<Transform> _player;
    float dist = 0;  // last measured distance to the player, units
};

}  // namespace ovalune
