/*
 * Owns the game objects and takes them apart in stages. destroy() only records an id;
 * processDestroys() later resolves it and runs the teardown, which disables, calls OnDestroy and
 * retires the ids. Memory outlives that: dead objects wait in a graveyard until freeGraveyard(),
 * so raw pointers held by code still on the stack stay valid until then.
 */
#include "engine/core/ObjectLifetime.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ovalune {

GameObject& Engine::ObjectLifetime::newObject(std::string name, Scene* scene) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name), scene));
    GameObject& ref = *g;
    // destroyNow() finds the owning entry through this index, so it must follow the object
    // whenever objects_ is reordered.
    ref.storeIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    if (scene) scene->roots_.push_back(&ref);
    return ref;
}

void Engine::ObjectLifetime::destroy(Object& o, double delay) {
    if (delay > 0) {
        // Keeps the id, not a pointer, since the object may go before its time. A delay of 2 at
        // time 10 falls due at 12.
        timedDestroys_.push_back({e_.time_.time + delay, o.id()});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(&o)) g->pendingDestroy_ = true;
    markedForDestroy_.push_back(o.id());
}

void Engine::ObjectLifetime::destroyImmediate(Object& o) {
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

// A component that goes takes with it the routines it owns and those started elsewhere that
// run for it (a member routine of it started on another component).
void Engine::ObjectLifetime::stopRoutinesOf(Component& c) {
    e_.routines_.stopAll(c);
    e_.routines_.stopAllFor(c);
}

// Runs OnDestroy on the parent before its children, but retires the children first. Refs to this
// object still resolve during those callbacks.
void Engine::ObjectLifetime::retireTree(GameObject& g) {
    // Indexing with a fresh size check copes with an OnDestroy that adds components to this
    // object.
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyed_) continue;
        stopRoutinesOf(c);
        e_.removeFromLists(c);
        if (c.awoken_) e_.guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    // A copy, because a callback may detach or destroy a child and so edit the real list.
    std::vector<Transform*> children = g.transform_->children_;
    for (Transform* ch : children) retireTree(ch->gameObject());
    for (auto& c : g.components_) {
        c->destroyed_ = true;
        stopRoutinesOf(*c);  // in case OnDestroy started one elsewhere on this object
        ObjectRegistry::retire(*c);
    }
    g.destroyed_ = true;
    ObjectRegistry::retire(g);
}

void Engine::ObjectLifetime::detach(GameObject& g) {
    if (Transform* p = g.transform_->parent_) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), g.transform_), v.end());
        g.transform_->parent_ = nullptr;
    } else if (Scene* s = g.scene_) {
        s->roots_.erase(std::remove(s->roots_.begin(), s->roots_.end(), &g), s->roots_.end());
        s->templates_.erase(std::remove(s->templates_.begin(), s->templates_.end(), &g), s->templates_.end());
    }
}

void Engine::ObjectLifetime::destroyNow(GameObject& g) {
    if (g.destroyed_) return;
    if (g.activeInHierarchy_) e_.deactivateTree(g);
    if (g.destroyed_) return;  // an OnDisable destroyed it already
    retireTree(g);
    detach(g);
    // Move the whole tree to the graveyard; memory goes at the end of the frame.
    std::vector<GameObject*> stack{&g};
    // The links below g are still intact after detach(), so the walk reaches the whole subtree.
    while (!stack.empty()) {
        GameObject* n = stack.back();
        stack.pop_back();
        for (Transform* ch : n->transform_->children_) stack.push_back(&ch->gameObject());
        std::size_t i = n->storeIndex_;
        if (i < objects_.size() && objects_[i].get() == n) {
            graveyard_.push_back(std::move(objects_[i]));
            if (i + 1 != objects_.size()) {
                // The last object fills the gap: removing index 1 of 5 moves index 4 to 1, and its
                // storeIndex_ must change with it.
                objects_[i] = std::move(objects_.back());
                objects_[i]->storeIndex_ = i;
            }
            objects_.pop_back();
        }
    }
}

void Engine::ObjectLifetime::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    e_.componentDisabled(c);
    stopRoutinesOf(c);
    if (c.awoken_) e_.guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    c.destroyed_ = true;
    stopRoutinesOf(c);
    ObjectRegistry::retire(c);
    // The dead component stays in its object's list until freeGraveyard(), so loops over that list
    // are not disturbed.
    needsCompaction_.push_back(c.gameObject_);
}

void Engine::ObjectLifetime::destroyScene(Scene& scene) {
    // Copied because detach() erases from both scene lists during the loop.
    std::vector<GameObject*> all = scene.roots_;
    all.insert(all.end(), scene.templates_.begin(), scene.templates_.end());
    for (GameObject* g : all) destroyNow(*g);
}

void Engine::ObjectLifetime::processDestroys() {
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].at <= e_.time_.time) {
            markedForDestroy_.push_back(timedDestroys_[i].id);
            // The last entry moves into this place, so i stays put to test it next.
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    while (!markedForDestroy_.empty()) {
        std::vector<ObjectId> marked;
        // Swapping lets callbacks mark more objects without upsetting the loop; the outer loop
        // handles those in this same call. Ids marked twice no longer resolve the second time.
        marked.swap(markedForDestroy_);
        for (ObjectId id : marked)
            if (Object* o = ObjectRegistry::lookup(id)) destroyImmediate(*o);
    }
}

void Engine::ObjectLifetime::freeGraveyard() {
    // This must run before graveyard_ is cleared, as these raw pointers may lead to objects
    // waiting there. An object listed twice is harmless.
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

}  // namespace ovalune
