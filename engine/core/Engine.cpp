#include "engine/core/Engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"

namespace ovalune {

namespace {
Engine* currentEngine = nullptr;

struct SystemEntry {
    Engine::SystemFactory factory;
    int order;
};
std::vector<SystemEntry>& systemFactories() {
    static std::vector<SystemEntry> f;
    return f;
}

constexpr std::uint8_t kListBits[3] = {detail::kHasFixedUpdate, detail::kHasUpdate, detail::kHasLateUpdate};
}  // namespace

void Engine::registerSystem(SystemFactory f, int order) {
    auto& all = systemFactories();
    auto at = std::upper_bound(all.begin(), all.end(), order, [](int o, const SystemEntry& e) { return o < e.order; });
    all.insert(at, SystemEntry{f, order});
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

bool Engine::running() { return currentEngine != nullptr; }

Engine::Engine(Options o) {
    if (currentEngine) throw std::logic_error("only one engine may run at a time");
    currentEngine = this;
    StaticResets::runAll();
    Random::initState(o.seed);
    contentDir_ = o.contentDir.empty() ? std::filesystem::path(OVALUNE_CONTENT_DIR) : o.contentDir;

    config_ = std::make_unique<AppConfig>();
    AppConfig::bind(config_.get());
    if (!o.dataDir.empty()) config_->loadFile(o.dataDir / "config.json");
    for (const std::string& kv : o.configOverrides) config_->applyOverride(kv);
    Application::setPersistentDataPath(o.dataDir.string());
    Application::setHeadless(o.headless);
    Application::clearQuitRequest();  // a quit belongs to the run that asked for it

    settings_ = std::make_unique<SettingsStore>(o.dataDir.empty() ? std::filesystem::path() : o.dataDir / "settings.json");
    settings_->load();
    SettingsStore::bind(settings_.get());
    RoutineScheduler::bind(&routines_);

    scenes_.push_back(std::make_unique<Scene>("", -1));
    activeScene_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    persistentScene_ = scenes_.back().get();
    persistentScene_->persistent_ = true;

    std::filesystem::path build = contentDir_ / "build.json";
    if (std::filesystem::exists(build)) {
        try {
            std::ifstream in(build);
            Json j = Json::parse(in);
            const Json& names = j.at("scenes");
            // Iterating a JSON string would yield the string itself: insist on an array of names.
            if (!names.is_array()) throw ContentError("\"scenes\" is not an array");
            std::vector<std::string> list;
            for (const Json& n : names) list.push_back(n.get<std::string>());
            buildList_ = std::move(list);  // all or nothing
        } catch (const std::exception& e) {
            Log::write(build.string() + ": the build list could not be read (" + e.what() +
                       "); expected {\"scenes\": [\"Name\", ...]}");
        }
    }
    for (const SystemEntry& e : systemFactories()) systems_.push_back(e.factory());
}

Engine::~Engine() {
    // Tear down like a quit: every object gets OnDisable and OnDestroy.
    for (auto& s : scenes_) {
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* g : roots) destroyNow(*g);
        std::vector<GameObject*> templates = s->templates_;
        for (GameObject* g : templates) destroyNow(*g);
    }
    freeGraveyard();
    objects_.clear();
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
    t.deltaTime = static_cast<float>(std::min(dt, TimeState::kMaxDeltaTime) * t.timeScale);
    t.time += t.deltaTime;
    t.smoothDeltaTime = t.frameCount == 1 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
    routines_.beginFrame(t.frameCount, t.time, t.unscaledTime);
    for (auto& s : systems_) s->beginFrame();

    runStarts();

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
    processDestroys();
    processSceneLoad();
    compactLists();
    freeGraveyard();
    if (settings_->dirty()) settings_->save();
}

bool Engine::startUp(double dt) {
    if (buildList_.empty()) {
        Log::write("The build list is empty: add scenes to " + (contentDir_ / "build.json").string());
        return false;
    }
    int before = scenesLoaded_;
    requestLoad(buildList_[0], nullptr);
    step(dt);  // the load happens at the end of this frame
    if (scenesLoaded_ == before) return false;
    step(dt);  // and its objects start in the next
    return true;
}

void Engine::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> q;
        q.swap(startQueue_);
        for (Ref<Component>& r : q) {
            Component* c = r.get();
            if (!c) continue;
            c->inStartQueue_ = false;
            if (!c->live_ || c->started_ || c->destroyed_) continue;
            c->started_ = true;
            guarded(*c, "Start", [c] { c->Start(); });
            if (c->live_ && !c->destroyed_) addToLists(*c);
        }
    }
}


void Engine::addToLists(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (!(c.callbacks_ & kListBits[i]) || c.listIndex_[i] >= 0) continue;
        c.listIndex_[i] = static_cast<std::int32_t>(lists_[i].items.size());
        lists_[i].items.push_back(&c);
    }
}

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
    g.activeInHierarchy_ = true;
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(c, "Awake", [&c] { c.Awake(); });
        }
        if (!g.activeInHierarchy_ || g.destroyed_) return;  // Awake switched its own object off
        if (c.enabled_ && !c.live_ && !c.destroyed_) componentEnabled(c);
        if (!g.activeInHierarchy_ || g.destroyed_) return;
    }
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
        routines_.stopAll(c);
    }
    std::vector<Transform*> children = g.transform_->children_;
    for (Transform* ch : children)
        if (ch->parent_ == g.transform_) deactivateTree(ch->gameObject());
}

void Engine::componentEnabled(Component& c) {
    if (c.live_ || c.destroyed_ || !c.gameObject_->activeInHierarchy_) return;
    c.live_ = true;
    guarded(c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c.live_ || c.destroyed_) return;
    if (!c.started_) {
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
    removeFromLists(c);
    guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::componentAdded(Component& c) {
    GameObject& g = *c.gameObject_;
    if (!g.activeInHierarchy_) return;
    c.awoken_ = true;
    guarded(c, "Awake", [&c] { c.Awake(); });
    if (c.enabled_ && g.activeInHierarchy_) componentEnabled(c);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::newObject(std::string name, Scene* scene) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name), scene));
    GameObject& ref = *g;
    ref.storeIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    if (scene) scene->roots_.push_back(&ref);
    return ref;
}

GameObject& Engine::createObject(std::string name) {
    GameObject& g = newObject(std::move(name), staging_ ? staging_ : activeScene_);
    if (!staging_) activateTree(g);
    return g;
}

void Engine::destroy(Object& o, double delay) {
    if (delay > 0) {
        timedDestroys_.push_back({time_.time + delay, o.id()});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(&o)) g->pendingDestroy_ = true;
    markedForDestroy_.push_back(o.id());
}

void Engine::destroyImmediate(Object& o) {
    if (auto* g = dynamic_cast<GameObject*>(&o)) {
        destroyNow(*g);
    } else if (auto* c = dynamic_cast<Component*>(&o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::write("Can't destroy the Transform of '" + c->name() + "'; destroy the game object instead.");
            return;
        }
        destroyComponentNow(*c);
    }
}

void Engine::retireTree(GameObject& g) {
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyed_) continue;
        routines_.stopAll(c);
        removeFromLists(c);
        if (c.awoken_) guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    std::vector<Transform*> children = g.transform_->children_;
    for (Transform* ch : children) retireTree(ch->gameObject());
    for (auto& c : g.components_) {
        c->destroyed_ = true;
        routines_.stopAll(*c);  // in case OnDestroy started one elsewhere on this object
        ObjectRegistry::retire(*c);
    }
    g.destroyed_ = true;
    ObjectRegistry::retire(g);
}

void Engine::detach(GameObject& g) {
    if (Transform* p = g.transform_->parent_) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), g.transform_), v.end());
        g.transform_->parent_ = nullptr;
    } else if (Scene* s = g.scene_) {
        s->roots_.erase(std::remove(s->roots_.begin(), s->roots_.end(), &g), s->roots_.end());
        s->templates_.erase(std::remove(s->templates_.begin(), s->templates_.end(), &g), s->templates_.end());
    }
}

void Engine::destroyNow(GameObject& g) {
    if (g.destroyed_) return;
    if (g.activeInHierarchy_) deactivateTree(g);
    if (g.destroyed_) return;  // an OnDisable destroyed it already
    retireTree(g);
    detach(g);
    // Move the whole tree to the graveyard; memory goes at the end of the frame.
    std::vector<GameObject*> stack{&g};
    while (!stack.empty()) {
        GameObject* n = stack.back();
        stack.pop_back();
        for (Transform* ch : n->transform_->children_) stack.push_back(&ch->gameObject());
        std::size_t i = n->storeIndex_;
        if (i < objects_.size() && objects_[i].get() == n) {
            graveyard_.push_back(std::move(objects_[i]));
            if (i + 1 != objects_.size()) {
                objects_[i] = std::move(objects_.back());
                objects_[i]->storeIndex_ = i;
            }
            objects_.pop_back();
        }
    }
}

void Engine::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    componentDisabled(c);
    routines_.stopAll(c);
    if (c.awoken_) guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    c.destroyed_ = true;
    routines_.stopAll(c);
    ObjectRegistry::retire(c);
    needsCompaction_.push_back(c.gameObject_);
}

void Engine::processDestroys() {
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].at <= time_.time) {
            markedForDestroy_.push_back(timedDestroys_[i].id);
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    while (!markedForDestroy_.empty()) {
        std::vector<ObjectId> marked;
        marked.swap(markedForDestroy_);
        for (ObjectId id : marked)
            if (Object* o = ObjectRegistry::lookup(id)) destroyImmediate(*o);
    }
}

void Engine::freeGraveyard() {
    for (GameObject* g : needsCompaction_) {
        if (g->destroyed_) continue;  // its components go with it
        auto& v = g->components_;
        for (auto& c : v)
            if (c->destroyed_) componentGraveyard_.push_back(std::move(c));
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    }
    needsCompaction_.clear();
    componentGraveyard_.clear();
    graveyard_.clear();
}

void Engine::dontDestroyOnLoad(GameObject& g) {
    if (g.transform_->parent_) {
        Log::write("dontDestroyOnLoad only works for root objects ('" + g.name() + "' has a parent).");
        return;
    }
    if (g.scene_ == persistentScene_ || !g.scene_ || g.template_) return;
    auto& r = g.scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), &g), r.end());
    persistentScene_->roots_.push_back(&g);
    std::vector<GameObject*> stack{&g};
    while (!stack.empty()) {
        GameObject* n = stack.back();
        stack.pop_back();
        n->scene_ = persistentScene_;
        for (Transform* ch : n->transform_->children_) stack.push_back(&ch->gameObject());
    }
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation, bool worldPositionStays) {
    Scene* scene = parent ? parent->gameObject().scene_ : (staging_ ? staging_ : activeScene_);
    std::unordered_map<std::uint64_t, Object*> remap;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Pass 1: the objects and components, asleep.
    auto cloneNode = [&](auto& self, const GameObject& src, Transform* into) -> GameObject& {
        GameObject& dst = newObject(src.name_, scene);
        if (into) {
            scene->roots_.pop_back();
            dst.transform_->parent_ = into;
            into->children_.push_back(dst.transform_);
        }
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.transform_->localPosition_ = src.transform_->localPosition_;
        dst.transform_->localRotation_ = src.transform_->localRotation_;
        dst.transform_->localScale_ = src.transform_->localScale_;
        remap[packId(src.id())] = &dst;
        remap[packId(src.transform_->id())] = dst.transform_;
        for (auto& sc : src.components_) {
            if (sc->destroyed_ || sc.get() == src.transform_) continue;
            std::unique_ptr<Component> c = ComponentRegistry::create(sc->typeName());
            if (!c) {
                Log::write(std::string("instantiate: the class ") + sc->typeName() + " of '" + src.name_ +
                           "' is not registered; the copy goes without it. Register it with OVALUNE_REGISTER_COMPONENT.");
                continue;
            }
            c->enabled_ = sc->enabled_;
            c->gameObject_ = &dst;
            remap[packId(sc->id())] = c.get();
            pairs.emplace_back(sc.get(), c.get());
            dst.components_.push_back(std::move(c));
        }
        for (Transform* ch : src.transform_->children_)
            if (!ch->gameObject().destroyed_) self(self, ch->gameObject(), dst.transform_);
        return dst;
    };
    GameObject& root = cloneNode(cloneNode, original, nullptr);
    root.name_ += "(Clone)";

    // Pass 2: field values, references into the copy remapped.
    for (auto& [src, dst] : pairs) {
        try {
            Json j = fieldsToJson(const_cast<Component&>(*src), WriteContext::Mode::Ids);
            ReadContext ctx;
            ctx.where = "instantiate " + dst->gameObject().transform().path() + ": " + dst->typeName();
            ctx.remap = &remap;
            JsonFieldReader r(j, ctx);
            dst->fields(r);
        } catch (const std::exception& e) {
            Log::write(e.what());
        }
    }

    // Placement: world placement of the original unless a parent or a placement is given.
    glm::vec3 wp = original.transform_->position();
    glm::quat wr = original.transform_->rotation();
    if (parent) {
        scene->roots_.erase(std::remove(scene->roots_.begin(), scene->roots_.end(), &root), scene->roots_.end());
        root.transform_->parent_ = parent;
        parent->children_.push_back(root.transform_);
        if (worldPositionStays) {
            root.transform_->setPosition(wp);
            root.transform_->setRotation(wr);
        }
    } else if (!position) {
        root.transform_->localPosition_ = wp;
        root.transform_->localRotation_ = wr;
    }
    if (position) root.transform_->setPosition(*position);
    if (rotation) root.transform_->setRotation(*rotation);

    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : scene != staging_;
    if (root.activeSelf_ && parentActive) activateTree(root);
    return root;
}

// ---------------------------------------------------------------- scenes

void Engine::addSceneSource(std::string name, std::string json) { sceneSources_[std::move(name)] = std::move(json); }

void Engine::addSceneBuilder(std::string name, std::function<void()> build) {
    sceneBuilders_[std::move(name)] = std::move(build);
}

void Engine::requestLoad(std::string name, std::shared_ptr<AsyncOperation::State> async) {
    bool known = std::find(buildList_.begin(), buildList_.end(), name) != buildList_.end() ||
                 sceneSources_.count(name) || sceneBuilders_.count(name);
    if (!known) {
        Log::write("Scene '" + name + "' couldn't be loaded because it is not in the build list (" +
                   (contentDir_ / "build.json").string() + ").");
        if (async) async->isDone = async->failed = true;
        return;
    }
    if (pendingLoad_ && pendingLoad_->async && pendingLoad_->async != async) {
        // A newer load replaces one that is still waiting.
        pendingLoad_->async->isDone = pendingLoad_->async->failed = true;
    }
    if (pendingLoad_ && pendingLoad_->staged) {
        std::unique_ptr<Scene> old = std::move(pendingLoad_->staged);
        std::vector<GameObject*> all = old->roots_;
        all.insert(all.end(), old->templates_.begin(), old->templates_.end());
        for (GameObject* g : all) destroyNow(*g);
    }
    pendingLoad_ = std::make_unique<PendingLoad>();
    pendingLoad_->name = std::move(name);
    pendingLoad_->async = std::move(async);
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(name, buildIndex);
    staging_ = scene.get();
    std::string error;
    try {
        if (auto b = sceneBuilders_.find(name); b != sceneBuilders_.end()) {
            b->second();
        } else if (auto s = sceneSources_.find(name); s != sceneSources_.end()) {
            // In-memory scenes (tests) include files relative to the content folder.
            ContentLoader::loadScene(s->second, name + " (in memory)", contentDir_, *scene);
        } else {
            std::filesystem::path file = contentDir_ / "scenes" / (name + ".json");
            std::ifstream in(file, std::ios::binary);
            if (!in) throw ContentError(file.string() + ": the scene file is missing or unreadable");
            std::stringstream ss;
            ss << in.rdbuf();
            ContentLoader::loadScene(ss.str(), file.string(), file.parent_path(), *scene);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    staging_ = nullptr;
    if (error.empty()) return scene;
    Log::write("Scene '" + name + "' was not loaded: " + error);
    std::vector<GameObject*> all = scene->roots_;
    all.insert(all.end(), scene->templates_.begin(), scene->templates_.end());
    for (GameObject* g : all) destroyNow(*g);
    return nullptr;
}

void Engine::processSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& p = *pendingLoad_;
    if (!p.built) {
        auto it = std::find(buildList_.begin(), buildList_.end(), p.name);
        int index = it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
        p.staged = buildScene(p.name, index);
        p.built = true;
        if (!p.staged) {
            if (p.async) p.async->isDone = p.async->failed = true;
            pendingLoad_.reset();
            return;
        }
        if (p.async) p.async->progress = 0.9f;
    }
    if (p.async && !p.async->allowSceneActivation) return;  // held back until allowed
    std::unique_ptr<Scene> staged = std::move(p.staged);
    auto async = p.async;
    pendingLoad_.reset();
    commitScene(std::move(staged));
    // What the new scene's Awake or the callbacks destroyed (a second copy of a kept object, say)
    // goes now: it never starts.
    processDestroys();
    if (async) {
        async->progress = 1.0f;
        async->isDone = true;
    }
}

void Engine::commitScene(std::unique_ptr<Scene> staged) {
    std::vector<std::unique_ptr<Scene>> old;
    for (auto& s : scenes_)
        if (!s->persistent_) {
            std::vector<GameObject*> all = s->roots_;
            all.insert(all.end(), s->templates_.begin(), s->templates_.end());
            for (GameObject* g : all) destroyNow(*g);
            old.push_back(std::move(s));
        }
    scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), nullptr), scenes_.end());
    for (auto& s : systems_) s->sceneUnloaded();
    // Destroyed objects may still point at their old scene until the graveyard is freed.
    freeGraveyard();
    old.clear();

    Scene* scene = staged.get();
    scenes_.insert(scenes_.begin(), std::move(staged));
    activeScene_ = scene;
    time_.levelLoadTime = time_.time;
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* g : roots)
        if (!g->destroyed_ && g->activeSelf_ && g->scene_ == scene && !g->transform_->parent_) activateTree(*g);
    ++scenesLoaded_;

    std::vector<SceneLoadedCb> cbs = sceneLoaded_;
    for (auto& cb : cbs) {
        if (cb.hasOwner && !cb.owner) {
            removeSceneLoaded(cb.id);
            continue;
        }
        try {
            cb.fn(*scene);
        } catch (const std::exception& e) {
            Log::write("scene-loaded callback for '" + scene->name() + "': " + e.what());
        }
    }
}

int Engine::addSceneLoaded(std::function<void(const Scene&)> cb, const Component* owner) {
    int id = nextCbId_++;
    sceneLoaded_.push_back({id, std::move(cb), Ref<Object>(const_cast<Component*>(owner)), owner != nullptr});
    return id;
}

void Engine::removeSceneLoaded(int id) {
    sceneLoaded_.erase(std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(), [id](auto& c) { return c.id == id; }),
                       sceneLoaded_.end());
}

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
    return Engine::current().instantiate(original, parent, &position, &rotation, true);
}
void dontDestroyOnLoad(GameObject& g) { Engine::current().dontDestroyOnLoad(g); }

}  // namespace ovalune
