/*
 * Turns the static scene calls into work for the running engine, reached through
 * Engine::current(), so no state is held here. A load by index is first mapped to a name through
 * the build list and then takes the same route as a load by name. The async variants also share a
 * state object with the engine, which the caller polls through the returned AsyncOperation.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ovalune {

// Returns the first match in list order; destroyed templates are passed over even while still
// listed.
GameObject* Scene::findTemplate(std::string_view name) const {
    for (GameObject* t : templates_)
        if (t->name() == name && !t->destroyed()) return t;
    return nullptr;
}

namespace {
// An index outside the list is logged and gives an empty name, which both index overloads take as
// nothing to load. With two scenes, 0 and 1 are valid, -1 and 2 are not.
std::string nameAt(int index) {
    const auto& list = Engine::current().buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::write("Scene with build index " + std::to_string(index) + " couldn't be loaded: the build list has " +
                   std::to_string(list.size()) + " scenes.");
        return {};
    }
    return list[index];
}
}  // namespace

void SceneManager::loadScene(std::string_view name) { Engine::current().requestLoad(std::string(name), nullptr); }

void SceneManager::loadScene(int buildIndex) {
    std::string n = nameAt(buildIndex);
    if (!n.empty()) Engine::current().requestLoad(n, nullptr);
}

AsyncOperation SceneManager::loadSceneAsync(std::string_view name) {
    auto state = std::make_shared<AsyncOperation::State>();
    Engine::current().requestLoad(std::string(name), state);
    return AsyncOperation(state);
}

AsyncOperation SceneManager::loadSceneAsync(int buildIndex) {
    std::string n = nameAt(buildIndex);
    if (n.empty()) {
        // Hand back an operation that has already ended in failure, so a caller polling isDone
        // does not wait for a load that was never requested.
        auto state = std::make_shared<AsyncOperation::State>();
        state->isDone = state->failed = true;
        return AsyncOperation(state);
    }
    return loadSceneAsync(n);
}

void SceneManager::reloadActiveScene() { loadScene(activeSceneName()); }

const Scene& SceneManager::activeScene() { return Engine::current().activeScene(); }
std::string SceneManager::activeSceneName() { return Engine::current().activeScene().name(); }
int SceneManager::activeSceneBuildIndex() { return Engine::current().activeScene().buildIndex(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::current().buildList().size()); }

int SceneManager::addSceneLoaded(std::function<void(const Scene&)> cb, const Component* owner) {
    return Engine::current().addSceneLoaded(std::move(cb), owner);
}

void SceneManager::removeSceneLoaded(int id) { Engine::current().removeSceneLoaded(id); }

}  // namespace ovalune
