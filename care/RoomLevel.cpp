// RoomLevel: a room scene's own level: the kind it plays, completion once, and the way back.
#include "care/RoomLevel.h"

#include "audio/SoundManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/packages/SoundEffectPlayer.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(RoomLevel)

Ref<RoomLevel> RoomLevel::instance;

void RoomLevel::fields(Fields& f) {
    f("_2DlvlThing", _2DlvlThing);
    f("pnlComplete", pnlComplete);
    f("completed", completed);
}

void RoomLevel::statics(Fields& f) { f("instance", instance); }

void RoomLevel::operations(Operations<RoomLevel>& o) {
    o.on("ILevelUp", &RoomLevel::ILevelUp);
    o.on("RoomSelection", &RoomLevel::RoomSelection);
}

void RoomLevel::Awake() {
    instance = this;
    if (GameObject* p = pnlComplete.get(); p && !completed) p->setActive(false);
}

Routine RoomLevel::ILevelUp(float time) {
    // Runs on the room's component; it ends if this controller goes first.
    co_await seconds(time);
    if (completed) co_return;  // a second finished activity completes nothing more
    completed = true;
    Log::write("Room level complete");
    // The panel follows as late as the game scene's level-up panel does, so what the room still
    // shows (a juice being poured) can be finished before the panel covers it.
    co_await seconds(kPanelDelay);
    if (GameObject* p = pnlComplete.get()) p->setActive(true);
    // The same level-up sound the game scene plays; silent when the scene has no effect player.
    SoundEffectPlayer::PlaySound("LevelUp");
}

void RoomLevel::RoomSelection() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonSound();
    SceneManager::loadScene("RoomSelection");
}

}  // namespace ovalune
