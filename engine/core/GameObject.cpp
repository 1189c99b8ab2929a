/*
 * Builds game objects around their Transform, switches them on and off, delivers named messages to
 * their components and searches the active objects. The local flag activeSelf_ and the cached
 * activeInHierarchy_ are kept apart: setActive writes the first and hands the tree to the engine
 * when the second has to follow. Messages go out by interned id through each component's per-class
 * table, and every step allows for handlers that add components, move children or destroy the
 * object itself.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ovalune {

// The Transform goes straight into the first slot instead of through attach, so the engine gets no
// componentAdded for it. transform_ is a plain pointer; components_ owns the Transform.
GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = makeComponent<Transform>();
    t->gameObject_ = this;
    transform_ = static_cast<Transform*>(t.get());
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string name) { return Engine::current().createObject(std::move(name)); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // With no engine running only the flag is recorded.
    if (!Engine::running()) return;
    Transform* p = transform_->parent();
    // A root counts as having an active parent unless it sits in the staging scene, has no scene
    // or is a template. For those setActive(true) only stores the flag and wakes nothing.
    bool parentActive = p ? p->gameObject().activeInHierarchy_
                          : (scene_ && scene_ != Engine::current().stagingScene() && !template_);
    if (active && parentActive && !activeInHierarchy_)
        Engine::current().activateTree(*this);
    else if (!active && activeInHierarchy_)
        Engine::current().deactivateTree(*this);
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    // Taken before the move: the component stays at its heap address, so the reference outlives
    // both the move and any later growth of the vector.
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    if (Engine::running()) Engine::current().componentAdded(ref);
    return ref;
}

void GameObject::sendMessage(std::string_view name, MessageArg arg) const { sendMessage(internMessage(name), arg); }

void GameObject::broadcastMessage(std::string_view name, MessageArg arg) const {
    broadcastMessage(internMessage(name), arg);
}

void GameObject::sendMessage(MessageId id, const MessageArg& arg) const {
    if (!activeInHierarchy_ || destroyed_) return;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        const MessageTable::Entry* e = c.messages_->find(id);
        if (!e) continue;
        try {
            e->thunk(c, e->method, arg);
        } catch (const std::exception&) {
            // The message's name is looked up only for the log line: per call it was most of
            // a broadcast's cost.
            std::exception_ptr error = std::current_exception();
            // Rethrown inside guarded so that the engine deals with the error, knowing the
            // component and the message. If guarded returns, the loop goes on to the next
            // component.
            Engine::current().guarded(c, messageName(id).c_str(), [&] { std::rethrow_exception(error); });
        }
        if (destroyed_) return;
    }
}

void GameObject::broadcastMessage(MessageId id, const MessageArg& arg) const {
    if (!activeInHierarchy_ || destroyed_) return;
    sendMessage(id, arg);
    if (destroyed_) return;
    const std::vector<Transform*>& ch = transform_->children_;
    for (std::size_t i = 0; i < ch.size(); ++i) {
        Transform* t = ch[i];
        t->gameObject().broadcastMessage(id, arg);
        if (destroyed_) return;
        // Example: with children A, B, C, B's handler at i = 1 moves B elsewhere and leaves A, C.
        // B is no longer found, so i drops to 0 and ++i brings it to 1, where C now stands.
        if (i < ch.size() && ch[i] == t) continue;
        // A handler re-parented or destroyed this child: go on after it, or with the sibling
        // that moved into its slot (unsigned wrap-around at 0 is undone by ++i).
        auto it = std::find(ch.begin(), ch.end(), t);
        i = it != ch.end() ? static_cast<std::size_t>(it - ch.begin()) : i - 1;
    }
}

namespace {
// Compares from the last part upwards, one ancestor per part. For B under A under Root, "A/B"
// matches, while "/A/B" does not: after both parts t is Root, not null.
bool pathMatches(const GameObject& g, const std::vector<std::string_view>& parts, bool anchored) {
    const Transform* t = &g.transform();
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!t || t->gameObject().name() != parts[i]) return false;
        t = t->parent();
    }
    return !anchored || t == nullptr;
}
}  // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (anchored) nameOrPath.remove_prefix(1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= keeps an empty last part, so "A/" gives "A" and "", and an empty name still gives one
    // part. parts.back() below relies on that.
    while (start <= nameOrPath.size()) {
        std::size_t slash = nameOrPath.find('/', start);
        if (slash == std::string_view::npos) slash = nameOrPath.size();
        parts.push_back(nameOrPath.substr(start, slash - start));
        start = slash + 1;
    }
    GameObject* found = nullptr;
    Engine::current().forEachActive([&](GameObject& g) {
        if (g.name() == parts.back() && pathMatches(g, parts, anchored)) {
            found = &g;
            return true;
        }
        return false;
    });
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::current().forEachActive([&](GameObject& g) {
        if (g.tag_ == tag) {
            found = &g;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::current().forEachActive([&](GameObject& g) {
        if (g.tag_ == tag) out.push_back(&g);
        return false;
    });
    return out;
}

}  // namespace ovalune
