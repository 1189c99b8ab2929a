/*
 * Builds the list of the engine's own systems that a front end extends with its own.
 */
#include "engine/EngineSystems.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/Physics3DSystem.h"
#include "engine/physics/PointerSystem.h"
#include "engine/ui/EventSystem.h"

namespace ovalune {

SystemList engineSystems() {
    // Position in this list is the turn taken: with PointerSystem ahead of EventSystem, colliders
    // would get a press before the UI.
    return {
        systemOf<InputSystem>(),  systemOf<VirtualInput>(),    systemOf<Physics2DSystem>(),
        systemOf<Physics3DSystem>(), systemOf<EventSystem>(),  systemOf<PointerSystem>(),
        systemOf<AdSandbox>(),    systemOf<AnimationSystem>(), systemOf<AudioSystem>(),
    };
}

}  // namespace ovalune
