// Engine: owns the objects, scenes, clock, routines and services of one run, and runs its frames.
//
// The frame, in this order (Engine::step is the only place that runs it):
//   1. clock       time, deltaTime (unscaled dt clamped at 1/3 s, times timeScale), frame count;
//                  then each system's beginFrame (input latches this frame's events)
//   2. start       Start of every live component that has not started yet (also ones enabled in 2)
//   3. fixed       while a fixed step of scaled time is due: FixedUpdate, then each system's
//                  fixedStep (physics step, trigger and contact callbacks)
//   4. input       each system's pointerEvents (press/drag/release on colliders, UI clicks)
//   5. update      Update
//   6. routines    routines waiting for the next frame, for seconds, or until a condition
//   7. animate     each system's animate (animators and animations apply their clips, IK pass)
//   8. late        LateUpdate
//   9. render      each system's render
//  10. end         routines waiting for the end of the frame
//  11. destroys    timed destroys that are due, then every object marked for destroy
//  12. scenes      the pending scene load (old scene torn down, new one awoken, scene-loaded
//                  callbacks, then what they destroyed goes; its Start runs in step 2 of the
//                  next frame)
//  13. persist     the settings store, when something changed
//
// Systems take each of their turns in the order the engine was given them (Options::systems).
// Object lifetime (creation, destroys, the graveyard), scene loading and instantiate are parts
// of their own (ObjectLifetime, SceneLoader, Instantiator); the frame only says when they run.
//
// Lifecycle: an object that becomes active in the hierarchy gets Awake (once) and OnEnable for
// its enabled components, parents before children; deactivation calls OnDisable and stops the
// routines of every component below; disabling one component keeps its routines. Destroy calls
// OnDisable (when live) and OnDestroy (when awoken); memory is freed at the end of the frame, so
// code that destroys its own object can finish its call safely.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace ovalune {

class SettingsStore;
class AppConfig;

class Engine {
public:
    struct Options {
        std::filesystem::path dataDir;     // empty: in-memory settings, nothing written
        std::filesystem::path contentDir;  // empty: the game's content folder
        std::vector<std::string> configOverrides;  // "KEY=VALUE"
        std::uint32_t seed = 5489;
        bool headless = true;
        /// The systems this engine runs, in this order (engineSystems() for all of the engine's
        /// own); none by default, which makes a bare engine of objects, routines and scenes.
        SystemList systems;
    };

    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine (there is one at a time).
    static Engine& current();
    static bool running();

    /// Runs one frame of `unscaledDt` seconds of real time.
    void step(double unscaledDt);
    /// Loads the scene at build index 0 (the start-up scene) and runs frames until it has started.
    bool startUp(double dt);

    // ---- objects (the free functions below are the usual way in) ----
    GameObject& createObject(std::string name);
    void destroy(Object& o, double delaySeconds = 0);
    void destroyImmediate(Object& o);
    GameObject& instantiate(const GameObject& original, Transform* parent, const glm::vec3* position,
                            const glm::quat* rotation, bool worldPositionStays);
    void dontDestroyOnLoad(GameObject& g);
    std::size_t objectCount() const;

    // ---- scenes ----
    const std::vector<std::string>& buildList() const;
    void setBuildList(std::vector<std::string> names);
    /// Content of a scene given as a JSON string (tests); takes the place of the file.
    void addSceneSource(std::string name, std::string json);
    /// A scene built in code: `build` creates the objects, which wake up when the scene loads.
    void addSceneBuilder(std::string name, std::function<void()> build);
    void requestLoad(std::string name, std::shared_ptr<AsyncOperation::State> async);
    Scene& activeScene() { return *activeScene_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    int addSceneLoaded(std::function<void(const Scene&)> cb, const Component* owner);
    void removeSceneLoaded(int id);
    bool sceneLoadPending() const;
    /// Number of scene loads completed so far.
    int scenesLoaded() const;
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // ---- services ----
    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    SettingsStore& settings() { return *settings_; }
    AppConfig& config() { return *config_; }
    bool quitRequested() const;
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    std::size_t systemCount() const { return systems_.size(); }

    /// Calls `fn` on every live object in every loaded scene, depth first (for finds).
    template <class F>
    bool forEachActive(F&& fn) const;

    // ---- lifecycle bookkeeping, for GameObject and Behaviour ----
    void activateTree(GameObject& g);
    void deactivateTree(GameObject& g);
    void componentEnabled(Component& c);
    void componentDisabled(Component& c);
    void componentAdded(Component& c);
    /// Builds the object tree of a content file into `scene` (staged: no callbacks).
    Scene* stagingScene() const { return staging_; }
    GameObject& newObject(std::string name, Scene* scene);
    /// Runs `f` and logs (instead of propagating) what it throws.
    template <class F>
    void guarded(const Component& c, const char* phase, F&& f);

private:
    class ObjectLifetime;
    class SceneLoader;
    class Instantiator;

    struct DispatchList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };

    void runStarts();
    template <class F>
    void runList(int which, F call, const char* phase);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compactLists();
    void logException(const Component& c, const char* phase, const char* what);

    std::filesystem::path contentDir_;
    TimeState time_;
    RoutineScheduler routines_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<AppConfig> config_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    DispatchList lists_[3];  // fixed, update, late
    std::vector<Ref<Component>> startQueue_;

    // Loaded scenes, active first; the parts below add and remove them.
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    Scene* staging_ = nullptr;

    std::unique_ptr<ObjectLifetime> lifetime_;
    std::unique_ptr<SceneLoader> loader_;
};

// ---- the object functions game code calls ----

/// Destroys at the end of this frame, or after `delaySeconds` of scaled time.
void destroy(Object& o, double delaySeconds = 0);
void destroy(Object* o, double delaySeconds = 0);
template <class T>
void destroy(const Ref<T>& r, double delaySeconds = 0) {
    if (T* t = r.get()) destroy(*t, delaySeconds);
}
/// Destroys now: OnDisable/OnDestroy run and references read empty at once.
void destroyImmediate(Object& o);
/// Copies `original` with its children, components and field values; references inside the copy
/// point into the copy. The copy wakes at once when active. Lives in the active scene.
GameObject& instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);
/// Keeps the object (a root) across scene loads.
void dontDestroyOnLoad(GameObject& g);
/// The first live component of type T in the loaded scenes (on an active object), or nullptr.
template <class T>
T* findObjectOfType();
template <class T>
std::vector<T*> findObjectsOfType();

template <class F>
bool Engine::forEachActive(F&& fn) const {
    std::vector<const GameObject*> stack;
    for (auto& s : scenes_) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            const GameObject* g = stack.back();
            stack.pop_back();
            if (g->destroyed() || !g->activeInHierarchy()) continue;
            if (fn(const_cast<GameObject&>(*g))) return true;
            const auto& ch = g->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    return false;
}

template <class F>
void Engine::guarded(const Component& c, const char* phase, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logException(c, phase, e.what());
    }
}

template <class T>
T* findObjectOfType() {
    T* found = nullptr;
    Engine::current().forEachActive([&](GameObject& g) {
        for (auto& c : g.components())
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if constexpr (std::is_base_of_v<Behaviour, T>)
                        if (!t->enabled()) continue;
                    found = t;
                    return true;
                }
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    Engine::current().forEachActive([&](GameObject& g) {
        for (auto& c : g.components())
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if constexpr (std::is_base_of_v<Behaviour, T>)
                        if (!t->enabled()) continue;
                    out.push_back(t);
                }
        return false;
    });
    return out;
}

}  // namespace ovalune
