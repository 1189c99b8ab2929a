// RoomLevel: the level controller of a care room played as a scene of its own, with its completion panel.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "level/GamePlay.h"

namespace ovalune {

class RoomLevel : public Behaviour {
    OVALUNE_COMPONENT(RoomLevel)

    /// The room scene's controller; set in Awake, empty once it is destroyed.
    static Ref<RoomLevel> instance;

    /// The level kind the room plays (the content gives the room's first kind).
    GamePlay::_2DLevelThings _2DlvlThing = GamePlay::_2DLevelThings::Fruit_Juice;
    /// Shown when the level is complete; hidden at start.
    Ref<GameObject> pnlComplete;
    bool completed = false;
    /// Seconds from the completion to the panel, as long as the game scene's level-up takes.
    static constexpr float kPanelDelay = 3.5f;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<RoomLevel>& o);

    void Awake() override;

    /// Waits `time` s, then completes the level once (a log line); the panel and the level-up sound
    /// follow `kPanelDelay` s later.
    Routine ILevelUp(float time);
    /// Back to the room selection (the completion panel's button).
    void RoomSelection();
};

}  // namespace ovalune
