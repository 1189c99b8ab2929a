// EngineSystems: the engine's own systems, in the order they take their turn in each phase.
#pragma once

#include "engine/core/EngineSystem.h"

namespace ovalune {

/// Input latches first (the keyboard and mouse, then the on-screen sticks that read them);
/// physics steps before anything reads contacts; the UI takes the pointer before colliders do;
/// animation, audio and the ad sandbox follow. A front end appends its own (drawing) after these.
SystemList engineSystems();

}  // namespace ovalune
