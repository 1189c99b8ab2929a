// StartupLoader: splash, then the main menu.
#include "screens/StartupLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"

namespace ovalune {

// Starts a routine as the component starts; it waits out the delay in real time, then asks the
// scene manager for the next scene.
OVALUNE_REGISTER_COMPONENT(StartupLoader)

void StartupLoader::fields(Fields& f) {
    f("nextScene", nextScene);
    f("delay", delay);
}

void StartupLoader::Start() { startRoutine(handOver()); }

Routine StartupLoader::handOver() {
    co_await realSeconds(delay);
    SceneManager::loadScene(nextScene);
}

}  // namespace ovalune
