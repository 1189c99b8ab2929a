/*
 * Keeps at most one pending scene load and carries it from request to activation. A request checks
 * the name and replaces the pending load; process then builds the scene into staging once, waits
 * while activation is held back, and commits it. Commit tears down the old scenes before the new
 * objects wake, and a failed build leaves the current scenes untouched. Progress and failure reach
 * the caller through the shared async state.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLifetime.h"

namespace ovalune {

// A missing file is not an error and leaves the list as it is. A missing "scenes" key or a
// non-string entry throws and ends in the log line below.
void Engine::SceneLoader::readBuildList() {
    std::filesystem::path file = e_.contentDir_ / "build.json";
    if (!std::filesystem::exists(file)) return;
    try {
        std::ifstream in(file);
        Json j = Json::parse(in);
        const Json& names = j.at("scenes");
        // Iterating a JSON string would yield the string itself: insist on an array of names.
        if (!names.is_array()) throw ContentError("\"scenes\" is not an array");
        std::vector<std::string> list;
        for (const Json& n : names) list.push_back(n.get<std::string>());
        buildList = std::move(list);  // all or nothing
    } catch (const std::exception& e) {
        Log::write(file.string() + ": the build list could not be read (" + e.what() +
                   "); expected {\"scenes\": [\"Name\", ...]}");
    }
}

// A name is accepted when the build list, an in-memory source or a builder knows it. A refused
// request leaves an earlier pending load in place.
void Engine::SceneLoader::request(std::string name, std::shared_ptr<AsyncOperation::State> async) {
    bool known = std::find(buildList.begin(), buildList.end(), name) != buildList.end() || sources_.count(name) ||
                 builders_.count(name);
    if (!known) {
        Log::write("Scene '" + name + "' couldn't be loaded because it is not in the build list (" +
                   (e_.contentDir_ / "build.json").string() + ").");
        // Done and failed are set together, so code that waits only for isDone still gets
        // released.
        if (async) async->isDone = async->failed = true;
        return;
    }
    if (pending_ && pending_->async && pending_->async != async) {
        // A newer load replaces one that is still waiting.
        pending_->async->isDone = pending_->async->failed = true;
    }
    // A load held at 0.9 already owns built objects, so these are destroyed before the pending
    // record that holds their scene is replaced.
    if (pending_ && pending_->staged) {
        std::unique_ptr<Scene> old = std::move(pending_->staged);
        e_.lifetime_->destroyScene(*old);
    }
    pending_ = std::make_unique<PendingLoad>();
    pending_->name = std::move(name);
    pending_->async = std::move(async);
}

// Picks the content by priority: a registered builder, then an in-memory source, then the scene
// file. Returns null on failure, after logging it and destroying whatever was built up to that
// point.
std::unique_ptr<Scene> Engine::SceneLoader::build(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(name, buildIndex);
    // Set for the duration of the build and cleared below on success and failure alike, since
    // standard exceptions are caught before that point.
    e_.staging_ = scene.get();
    std::string error;
    try {
        if (auto b = builders_.find(name); b != builders_.end()) {
            b->second();
        } else if (auto s = sources_.find(name); s != sources_.end()) {
            // In-memory scenes (tests) include files relative to the content folder.
            ContentLoader::loadScene(s->second, name + " (in memory)", e_.contentDir_, *scene);
        } else {
            std::filesystem::path file = e_.contentDir_ / "scenes" / (name + ".json");
            std::ifstream in(file, std::ios::binary);
            if (!in) throw ContentError(file.string() + ": the scene file is missing or unreadable");
            std::stringstream ss;
            ss << in.rdbuf();
            ContentLoader::loadScene(ss.str(), file.string(), file.parent_path(), *scene);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    e_.staging_ = nullptr;
    if (error.empty()) return scene;
    Log::write("Scene '" + name + "' was not loaded: " + error);
    e_.lifetime_->destroyScene(*scene);
    return nullptr;
}

void Engine::SceneLoader::process() {
    if (!pending_) return;
    PendingLoad& p = *pending_;
    // The build runs once per request; while activation is held back, later frames skip straight
    // to the check below.
    if (!p.built) {
        auto it = std::find(buildList.begin(), buildList.end(), p.name);
        // The index is the position in the build list: with Menu and Level1 listed, Level1 gets 1,
        // and a scene known only as a source or builder gets -1.
        int index = it == buildList.end() ? -1 : static_cast<int>(it - buildList.begin());
        p.staged = build(p.name, index);
        p.built = true;
        if (!p.staged) {
            if (p.async) p.async->isDone = p.async->failed = true;
            pending_.reset();
            return;
        }
        if (p.async) p.async->progress = 0.9f;
    }
    if (p.async && !p.async->allowSceneActivation) return;  // held back until allowed
    // Take what is still needed out of the record and clear it before committing: p dangles after
    // the reset, and an Awake or callback may request another load, which must not be wiped
    // afterwards.
    std::unique_ptr<Scene> staged = std::move(p.staged);
    auto async = p.async;
    pending_.reset();
    commit(std::move(staged));
    // What the new scene's Awake or the callbacks destroyed (a second copy of a kept object, say)
    // goes now: it never starts.
    e_.lifetime_->processDestroys();
    if (async) {
        async->progress = 1.0f;
        async->isDone = true;
    }
}

// Scenes marked persistent survive; the others are destroyed and parked in old, which keeps their
// Scene objects alive until the graveyard is freed.
void Engine::SceneLoader::commit(std::unique_ptr<Scene> staged) {
    auto& scenes = e_.scenes_;
    std::vector<std::unique_ptr<Scene>> old;
    for (auto& s : scenes)
        if (!s->persistent_) {
            e_.lifetime_->destroyScene(*s);
            old.push_back(std::move(s));
        }
    // Moving a scene out left a null slot behind; drop these before anything walks the list again.
    scenes.erase(std::remove(scenes.begin(), scenes.end(), nullptr), scenes.end());
    for (auto& s : e_.systems_) s->sceneUnloaded();
    // Destroyed objects may still point at their old scene until the graveyard is freed.
    e_.lifetime_->freeGraveyard();
    old.clear();

    Scene* scene = staged.get();
    scenes.insert(scenes.begin(), std::move(staged));
    e_.activeScene_ = scene;
    // Restarts the time since level load at zero, before any Awake can read it.
    e_.time_.levelLoadTime = e_.time_.time;
    // Iterate over a copy, since waking objects may create, move or reparent roots. The checks
    // below then skip a root that has meanwhile been destroyed, deactivated, moved to another
    // scene or given a parent.
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* g : roots)
        if (!g->destroyed_ && g->activeSelf_ && g->scene_ == scene && !g->transform_->parent_) e_.activateTree(*g);
    ++loaded_;

    // Copied so that a callback may add or remove callbacks; one added now first runs at the next
    // load.
    std::vector<LoadedCallback> cbs = callbacks_;
    for (auto& cb : cbs) {
        if (cb.hasOwner && !cb.owner) {
            removeLoadedCallback(cb.id);
            continue;
        }
        try {
            cb.fn(*scene);
        } catch (const std::exception& e) {
            Log::write("scene-loaded callback for '" + scene->name() + "': " + e.what());
        }
    }
}

int Engine::SceneLoader::addLoadedCallback(std::function<void(const Scene&)> cb, const Component* owner) {
    int id = nextCallbackId_++;
    // An empty reference alone could mean either no owner or a destroyed one, so hasOwner records
    // which it was.
    callbacks_.push_back({id, std::move(cb), Ref<Object>(const_cast<Component*>(owner)), owner != nullptr});
    return id;
}

void Engine::SceneLoader::removeLoadedCallback(int id) {
    callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [id](auto& c) { return c.id == id; }),
                     callbacks_.end());
}

void Engine::SceneLoader::keepAcrossLoads(GameObject& g) {
    if (g.transform_->parent_) {
        Log::write("dontDestroyOnLoad only works for root objects ('" + g.name() + "' has a parent).");
        return;
    }
    Scene* kept = e_.persistentScene_;
    // Nothing to do for objects already kept; templates and objects without a scene are left where
    // they are.
    if (g.scene_ == kept || !g.scene_ || g.template_) return;
    auto& r = g.scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), &g), r.end());
    kept->roots_.push_back(&g);
    // The whole subtree changes scene with its root, because children must name the same scene as
    // their parent.
    std::vector<GameObject*> stack{&g};
    while (!stack.empty()) {
        GameObject* n = stack.back();
        stack.pop_back();
        n->scene_ = kept;
        for (Transform* ch : n->transform_->children_) stack.push_back(&ch->gameObject());
    }
}

}  // namespace ovalune
