// CareLevel: the game scene's GamePlay first, else the room scene's RoomLevel, for the level and level-up.
#include "care/CareLevel.h"

#include <algorithm>
#include <vector>

#include "care/RoomLevel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ovalune::care {

namespace {

/// Rooms already told that they have no level, so a room that asks on every snack logs once.
std::vector<ObjectId>& reported() {
    static std::vector<ObjectId> ids;
    return ids;
}
OVALUNE_STATIC_RESET([] { reported().clear(); });

void reportNoLevel(const Component& room) {
    auto& ids = reported();
    if (std::find(ids.begin(), ids.end(), room.id()) != ids.end()) return;
    ids.push_back(room.id());
    Log::write(std::string(room.typeName()) + " on \"" + room.name() +
               "\": no GamePlay and no RoomLevel in the scene, so no level is played or completed; "
               "add a RoomLevel to the room scene");
}

}  // namespace

std::optional<GamePlay::_2DLevelThings> currentThing(const Component& room) {
    if (GamePlay* g = GamePlay::instance.get()) {
        if (GamePlay::Levels* lvl = g->currentLevel()) return lvl->_2DlvlThing;
    }
    if (RoomLevel* r = RoomLevel::instance.get()) return r->_2DlvlThing;
    reportNoLevel(room);
    return std::nullopt;
}

void startLevelUp(Behaviour& room, float delay) {
    if (GamePlay* g = GamePlay::instance.get()) {
        room.startRoutine(g->ILevelUp(delay));
        return;
    }
    if (RoomLevel* r = RoomLevel::instance.get()) {
        room.startRoutine(r->ILevelUp(delay));
        return;
    }
    reportNoLevel(room);
}

}  // namespace ovalune::care
