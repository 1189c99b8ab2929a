/*
 * Keeps one engine current at a time and drives its frames. The constructor binds the services and
 * makes the scenes, loader and systems; step then advances the clock and calls components and
 * systems in a fixed order. A component that becomes live waits in the start queue until runStarts
 * has called its Start, and only then joins the dispatch lists that runList walks. Switching it
 * off empties its slots at once, and compactLists closes the gaps at the end of the frame. The
 * free functions forward to the current engine, so they need one running.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Instantiator.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLifetime.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"

namespace ovalune {

namespace {
Engine* currentEngine = nullptr;

// Position i here, in lists_ and in a component's listIndex_ must mean the same callback; step
// passes these positions to runList as 0, 1 and 2.
constexpr std::uint8_t kListBits[3] = {detail::kHasFixedUpdate, detail::kHasUpdate, detail::kHasLateUpdate};
}  // namespace

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

bool Engine::running() { return currentEngine != nullptr; }

// currentEngine is set first, so code run by the later steps can already call Engine::current().
Engine::Engine(Options o) {
    if (currentEngine) throw std::logic_error("only one engine may run at a time");
    currentEngine = this;
    StaticResets::runAll();
    Random::initState(o.seed);
    contentDir_ = o.contentDir.empty() ? std::filesystem::path(OVALUNE_CONTENT_DIR) : o.contentDir;

    config_ = std::make_unique<AppConfig>();
    AppConfig::bind(config_.get());
    if (!o.dataDir.empty()) config_->loadFile(o.dataDir / "config.json");
    // Applied after the file, so an override lands on top of what config.json loaded.
    for (const std::string& kv : o.configOverrides) config_->applyOverride(kv);
    Application::setPersistentDataPath(o.dataDir.string());
    Application::setHeadless(o.headless);
    Application::clearQuitRequest();  // a quit belongs to the run that asked for it

    settings_ = std::make_unique<SettingsStore>(o.dataDir.empty() ? std::filesystem::path() : o.dataDir / "settings.json");
    settings_->load();
    SettingsStore::bind(settings_.get());
    RoutineScheduler::bind(&routines_);

    // The active scene goes in first and the persistent one second. The raw pointers stay good
    // when the vector grows, because only the unique_ptrs move.
    scenes_.push_back(std::make_unique<Scene>("", -1));
    activeScene_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    persistentScene_ = scenes_.back().get();
    persistentScene_->persistent_ = true;

    lifetime_ = std::make_unique<ObjectLifetime>(*this);
    loader_ = std::make_unique<SceneLoader>(*this);
    loader_->readBuildList();
    // Made last, so a system's factory finds the services, both scenes and the loader in place.
    for (SystemFactory make : o.systems) systems_.push_back(make());
}

Engine::~Engine() {
    // Tear down like a quit: every object gets OnDisable and OnDestroy.
    for (auto& s : scenes_) lifetime_->destroyScene(*s);
    lifetime_->freeGraveyard();
    lifetime_->clear();
    // Saved after the scenes are destroyed, so values set in OnDisable or OnDestroy are included.
    // The services are unbound and currentEngine is cleared only after this, which lets those
    // callbacks use them.
    settings_->save();
    systems_.clear();
    SettingsStore::bind(nullptr);
    AppConfig::bind(nullptr);
    RoutineScheduler::bind(nullptr);
    currentEngine = nullptr;
}

bool Engine::quitRequested() const { return Application::quitRequested(); }

// ---------------------------------------------------------------- frame

// One pass over a dispatch list. Entries switched off meanwhile read nullptr; entries added
// meanwhile (components re-enabled during the pass) are reached too. An exception is logged
// and the pass goes on with the next component.
template <class F>
void Engine::runList(int which, F call, const char* phase) {
    std::vector<Component*>& items = lists_[which].items;
    std::size_t i = 0;
    Component* current = nullptr;  // its slot may read nullptr once it has switched itself off
    // The inner loop runs inside one try block; a throw leaves it with i still on the thrower.
    // With five entries and a throw at index 2, that one is logged, i becomes 3 and the pass
    // resumes there. Indexing, with the size read anew, copes with a callback that makes the
    // vector grow.
    while (i < items.size()) {
        try {
            for (; i < items.size(); ++i)
                if ((current = items[i])) call(current);
        } catch (const std::exception& e) {
            logException(*current, phase, e.what());  // still in memory until the end of the frame
            ++i;
        }
    }
}

void Engine::step(double dt) {
    if (dt < 0) dt = 0;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.unscaledTime += dt;
    // The clamp comes before the scale: a dt of 0.5 at timeScale 2 gives 1/3 * 2, about 0.667,
    // while unscaledTime still advances by the full 0.5.
    t.deltaTime = static_cast<float>(std::min(dt, TimeState::kMaxDeltaTime) * t.timeScale);
    t.time += t.deltaTime;
    // The first frame seeds the average; later ones blend 80/20, so 0.010 followed by a delta of
    // 0.020 gives 0.012.
    t.smoothDeltaTime = t.frameCount == 1 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
    routines_.beginFrame(t.frameCount, t.time, t.unscaledTime);
    for (auto& s : systems_) s->beginFrame();

    runStarts();

    // Catches up in whole steps and carries the rest over: with a step of 0.02, fixedTime 0 and
    // time 0.05, it runs twice and leaves 0.01. The 1e-9 keeps rounding from postponing a step
    // that is exactly due. fixedDeltaTime must be above zero or the loop would not end.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        runList(0, [](Component* c) { c->FixedUpdate(); }, "FixedUpdate");
        for (auto& s : systems_) s->fixedStep();
        t.inFixedStep = false;
    }

    for (auto& s : systems_) s->pointerEvents();
    runList(1, [](Component* c) { c->Update(); }, "Update");
    routines_.runFrame(t.frameCount, t.time, t.unscaledTime);
    for (auto& s : systems_) s->animate();
    runList(2, [](Component* c) { c->LateUpdate(); }, "LateUpdate");
    for (auto& s : systems_) s->render();
    routines_.runEndOfFrame(t.frameCount);
    lifetime_->processDestroys();
    loader_->process();
    // Destroys and the scene load both leave holes, so compaction follows them. It must stay
    // outside the runList passes, since it moves entries and renumbers them.
    compactLists();
    lifetime_->freeGraveyard();
    if (settings_->dirty()) settings_->save();
}

bool Engine::startUp(double dt) {
    const std::vector<std::string>& list = loader_->buildList;
    if (list.empty()) {
        Log::write("The build list is empty: add scenes to " + (contentDir_ / "build.json").string());
        return false;
    }
    // The load counter is the only sign of success here: if it has not moved after the first step,
    // the start-up scene did not load.
    int before = loader_->loaded();
    requestLoad(list[0], nullptr);
    step(dt);  // the load happens at the end of this frame
    if (loader_->loaded() == before) return false;
    step(dt);  // and its objects start in the next
    return true;
}

void Engine::runStarts() {
    while (!startQueue_.empty()) {
        // Swapped out so that a Start which enables other components can append to startQueue_
        // while this batch is walked. Those are picked up by the next turn of the outer loop,
        // still in this frame.
        std::vector<Ref<Component>> q;
        q.swap(startQueue_);
        for (Ref<Component>& r : q) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the checks, so a component switched off before its Start can queue
            // again when it is re-enabled.
            c->inStartQueue_ = false;
            if (!c->live_ || c->started_ || c->destroyed_) continue;
            // Set before the call: a Start that throws is not retried, and one that disables and
            // re-enables its component goes straight to the lists instead of queueing again.
            c->started_ = true;
            guarded(*c, "Start", [c] { c->Start(); });
            if (c->live_ && !c->destroyed_) addToLists(*c);
        }
    }
}


// An index of -1 or less means not listed, so a second call adds no duplicate. Entries are
// appended, so a re-enabled component runs after those already listed.
void Engine::addToLists(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (!(c.callbacks_ & kListBits[i]) || c.listIndex_[i] >= 0) continue;
        c.listIndex_[i] = static_cast<std::int32_t>(lists_[i].items.size());
        lists_[i].items.push_back(&c);
    }
}

// Empties the slot instead of erasing it, which keeps the other components' indices and the
// position of a running pass valid.
void Engine::removeFromLists(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.listIndex_[i] < 0) continue;
        lists_[i].items[c.listIndex_[i]] = nullptr;
        ++lists_[i].holes;
        c.listIndex_[i] = -1;
    }
}

void Engine::compactLists() {
    for (int i = 0; i < 3; ++i) {
        DispatchList& l = lists_[i];
        if (l.holes == 0) continue;
        // Packs in place and keeps the order: [A, null, B, null, C] becomes [A, B, C] with indices
        // 0, 1, 2. The write position cannot overtake the read position.
        std::size_t w = 0;
        for (Component* c : l.items)
            if (c) {
                c->listIndex_[i] = static_cast<std::int32_t>(w);
                l.items[w++] = c;
            }
        l.items.resize(w);
        l.holes = 0;
    }
}

void Engine::logException(const Component& c, const char* phase, const char* what) {
    Log::write(std::string(c.typeName()) + "." + phase + " on '" + c.name() + "': " + what);
}

// ---------------------------------------------------------------- lifecycle

void Engine::activateTree(GameObject& g) {
    if (g.destroyed_ || g.template_ || g.activeInHierarchy_) return;
    // Set before the callbacks, so a nested call for the same object returns at once and a
    // component added in Awake is woken by componentAdded. The caller must have checked
    // activeSelf_ and the parent's state, as neither is tested for g itself.
    g.activeInHierarchy_ = true;
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            // Marked before the call, so Awake is not repeated even if it throws. Disabled
            // components get Awake too; only OnEnable depends on enabled_.
            c.awoken_ = true;
            guarded(c, "Awake", [&c] { c.Awake(); });
        }
        if (!g.activeInHierarchy_ || g.destroyed_) return;  // Awake switched its own object off
        if (c.enabled_ && !c.live_ && !c.destroyed_) componentEnabled(c);
        if (!g.activeInHierarchy_ || g.destroyed_) return;
    }
    // A copy, because callbacks may reparent or add children during the walk. The parent is
    // checked again so that a child moved elsewhere is left alone.
    std::vector<Transform*> children = g.transform_->children_;
    for (Transform* ch : children) {
        GameObject& cg = ch->gameObject();
        if (ch->parent_ == g.transform_ && cg.activeSelf_ && g.activeInHierarchy_) activateTree(cg);
    }
}

void Engine::deactivateTree(GameObject& g) {
    if (!g.activeInHierarchy_) return;
    g.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        componentDisabled(c);
        // Runs for components that were not live as well, since disabling one leaves its routines
        // going. Coming after OnDisable, it also catches routines started there.
        routines_.stopAll(c);
    }
    std::vector<Transform*> children = g.transform_->children_;
    for (Transform* ch : children)
        if (ch->parent_ == g.transform_) deactivateTree(ch->gameObject());
}

void Engine::componentEnabled(Component& c) {
    if (c.live_ || c.destroyed_ || !c.gameObject_->activeInHierarchy_) return;
    // Set before OnEnable, so a component that disables itself there gets its OnDisable; the check
    // below then keeps it out of the queue and the lists.
    c.live_ = true;
    guarded(c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c.live_ || c.destroyed_) return;
    if (!c.started_) {
        // Enabling, disabling and enabling again before Start leaves a single queue entry.
        if (!c.inStartQueue_) {
            c.inStartQueue_ = true;
            startQueue_.emplace_back(&c);
        }
    } else {
        addToLists(c);
    }
}

void Engine::componentDisabled(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    // Must precede OnDisable: if that callback re-enables a started component, addToLists gives it
    // new slots, which a later removal would wipe out.
    removeFromLists(c);
    guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::componentAdded(Component& c) {
    GameObject& g = *c.gameObject_;
    // On an inactive object nothing runs yet; activateTree calls Awake when the object becomes
    // active.
    if (!g.activeInHierarchy_) return;
    c.awoken_ = true;
    guarded(c, "Awake", [&c] { c.Awake(); });
    if (c.enabled_ && g.activeInHierarchy_) componentEnabled(c);
}

// ---------------------------------------------------------------- objects and scenes (their parts)

GameObject& Engine::newObject(std::string name, Scene* scene) { return lifetime_->newObject(std::move(name), scene); }

GameObject& Engine::createObject(std::string name) {
    // While a scene is staged, the object goes there and stays asleep. Otherwise it is activated
    // at once, so components added to it next wake immediately.
    GameObject& g = newObject(std::move(name), staging_ ? staging_ : activeScene_);
    if (!staging_) activateTree(g);
    return g;
}

std::size_t Engine::objectCount() const { return lifetime_->count(); }
void Engine::destroy(Object& o, double delay) { lifetime_->destroy(o, delay); }
void Engine::destroyImmediate(Object& o) { lifetime_->destroyImmediate(o); }
void Engine::dontDestroyOnLoad(GameObject& g) { loader_->keepAcrossLoads(g); }

GameObject& Engine::instantiate(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation, bool worldPositionStays) {
    return Instantiator(*this).copy(original, parent, position, rotation, worldPositionStays);
}

const std::vector<std::string>& Engine::buildList() const { return loader_->buildList; }
void Engine::setBuildList(std::vector<std::string> names) { loader_->buildList = std::move(names); }
void Engine::addSceneSource(std::string name, std::string json) { loader_->addSource(std::move(name), std::move(json)); }
void Engine::addSceneBuilder(std::string name, std::function<void()> build) {
    loader_->addBuilder(std::move(name), std::move(build));
}
// Only files the request; the load itself happens in loader_->process() near the end of step.
// async may be null, as startUp passes it.
void Engine::requestLoad(std::string name, std::shared_ptr<AsyncOperation::State> async) {
    loader_->request(std::move(name), std::move(async));
}
bool Engine::sceneLoadPending() const { return loader_->pending(); }
int Engine::scenesLoaded() const { return loader_->loaded(); }
int Engine::addSceneLoaded(std::function<void(const Scene&)> cb, const Component* owner) {
    return loader_->addLoadedCallback(std::move(cb), owner);
}
void Engine::removeSceneLoaded(int id) { loader_->removeLoadedCallback(id); }

// ---------------------------------------------------------------- free functions

void destroy(Object& o, double delay) { Engine::current().destroy(o, delay); }
void destroy(Object* o, double delay) {
    if (o) Engine::current().destroy(*o, delay);
}
void destroyImmediate(Object& o) { Engine::current().destroyImmediate(o); }
GameObject& instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Engine::current().instantiate(original, parent, nullptr, nullptr, worldPositionStays);
}
GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    // The addresses are of this function's own parameters, so they are valid only during the call.
    return Engine::current().instantiate(original, parent, &position, &rotation, true);
}
void dontDestroyOnLoad(GameObject& g) { Engine::current().dontDestroyOnLoad(g); }

}  // namespace ovalune
