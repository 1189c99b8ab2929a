// Arrow: the guidance arrow above the mother. Points at the current level's next route target
// (`levelData.lookAtObj[index]`) and, once the route is done, holds the clock still every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "level/GamePlay.h"  // OVALUNE_MEMBER_ENUM

namespace ovalune {

class Arrow : public Behaviour {
    OVALUNE_COMPONENT(Arrow)

    OVALUNE_MEMBER_ENUM(Mode, Find = 0, Array = 1)

    static Ref<Arrow> ins;
    /// The step of the guided route: the pick-up and take actions add 1.
    static int index;

    Mode pointObjectsUsing = Mode::Find;  // kept for the level designer; nothing reads it

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<Arrow>& o);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Switches the arrow's object off (the waypoint follower calls it).
    void DisableArrow();

private:
    /// The route target at `index`; past the route's end, stops the clock and keeps the target.
    void takeTarget();

    Ref<GameObject> lookAtObject;  // the current target
};

}  // namespace ovalune
