// CareLevel: how a care room finds the 2D level it plays and completes it, in the game scene or its own.
#pragma once

#include <optional>

#include "level/GamePlay.h"

namespace ovalune::care {

/// The 2D level kind the room plays: the game scene's GamePlay::instance (levels[levelNo - 1]._2DlvlThing),
/// else the room scene's own RoomLevel::instance; nullopt (and one log line naming the room) when neither exists.
std::optional<GamePlay::_2DLevelThings> currentThing(const Component& room);

/// Starts the level-up after `delay` s as a routine owned by `room` (ends when the room object is deactivated):
/// GamePlay::ILevelUp in the game scene, RoomLevel::ILevelUp in a room scene; one log line when neither exists.
void startLevelUp(Behaviour& room, float delay);

}  // namespace ovalune::care
