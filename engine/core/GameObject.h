// GameObject: a named, tagged node of a scene that owns its components, the first of which is its Transform.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace ovalune {

class Scene;
class Transform;

namespace detail {
enum CallbackBit : std::uint8_t { kHasFixedUpdate = 1, kHasUpdate = 2, kHasLateUpdate = 4 };

// A class "has" a per-frame callback when it or a base below Component declares one.
template <class T>
constexpr std::uint8_t callbackBits() {
    std::uint8_t b = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) b |= kHasFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) b |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) b |= kHasLateUpdate;
    return b;
}

// The class whose `messages` declaration T sees: T itself, or the base it inherits it from.
template <class B>
B messagesOwner(void (*)(Messages<B>&));

template <class T>
const MessageTable& messageTableOf() {
    if constexpr (requires { messagesOwner(&T::messages); }) {
        using Owner = decltype(messagesOwner(&T::messages));
        // A subclass without a table of its own answers with its base's handlers.
        if constexpr (!std::is_same_v<Owner, T> && std::is_base_of_v<Owner, T>) return messageTableOf<Owner>();
    }
    static const Messages<T> table = [] {
        Messages<T> t;
        if constexpr (requires(Messages<T>& m) { T::messages(m); }) T::messages(t);
        return t;
    }();
    return table;
}
}  // namespace detail

template <class T>
template <class B>
    requires std::is_base_of_v<B, T>
void Messages<T>::inherit() {
    // The base's thunks cast to B&, which a T is.
    const MessageTable& base = detail::messageTableOf<B>();
    entries_.insert(entries_.end(), base.entries().begin(), base.entries().end());
}

/// Creates a component of class T with its per-class data filled in (not yet attached).
template <class T>
std::unique_ptr<Component> makeComponent() {
    std::unique_ptr<Component> c = std::make_unique<T>();
    c->callbacks_ = detail::callbackBits<T>();
    c->messages_ = &detail::messageTableOf<T>();
    return c;
}

class GameObject final : public Object {
public:
    static constexpr const char* kTypeName = "GameObject";
    const char* typeName() const override { return kTypeName; }

    /// Creates an active object at the root of the active scene (Awake/OnEnable of its components
    /// run as they are added).
    static GameObject& create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switching on calls Awake (first time) and OnEnable below; switching off calls OnDisable and
    /// stops the routines of every component below. Setting the current value calls nothing.
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    /// True once destroyed (the object may still be in memory until the end of the frame).
    bool destroyed() const { return destroyed_; }
    bool isTemplate() const { return template_; }

    /// Adds a component; on an active object it gets Awake and OnEnable at once.
    template <class T>
    T& addComponent() {
        return static_cast<T&>(attach(makeComponent<T>()));
    }
    /// Adds an already created component (from the registry).
    Component& attach(std::unique_ptr<Component> c);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    /// Components in order, the Transform first. Destroyed ones stay until the end of the frame.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the handler named `name` on every component of this object that has one (enabled or
    /// not), when the object is active. No receiver is fine.
    void sendMessage(std::string_view name, MessageArg arg = {}) const;
    /// sendMessage to this object and every active descendant.
    void broadcastMessage(std::string_view name, MessageArg arg = {}) const;
    void sendMessage(MessageId id, const MessageArg& arg) const;
    void broadcastMessage(MessageId id, const MessageArg& arg) const;

    // Finding (active objects only, in every loaded scene).
    /// By name, or by path "A/B/C" ("/A/B" anchors at a root).
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class ContentLoader;
    friend class ContentBuilder;
    GameObject(std::string name, Scene* scene);

    template <class F>
    void forEachInTree(bool includeInactive, F&& f) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool template_ = false;  // part of a template: never active, only copied
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t storeIndex_ = 0;  // slot in the engine's object store
};

}  // namespace ovalune

#include "engine/core/Transform.h"

namespace ovalune {

template <class F>
void GameObject::forEachInTree(bool includeInactive, F&& f) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
    f(*this);
    for (std::size_t i = 0; i < transform_->childCount(); ++i)
        transform_->getChild(i).gameObject().forEachInTree(includeInactive, f);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty() && !found) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyed_ || (!includeInactive && !g->activeInHierarchy_)) continue;
        found = g->getComponent<T>();
        const Transform& t = g->transform();
        for (std::size_t i = t.childCount(); i-- > 0;) stack.push_back(&t.getChild(i).gameObject());
    }
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    forEachInTree(includeInactive, [&](const GameObject& g) {
        auto v = g.getComponents<T>();
        out.insert(out.end(), v.begin(), v.end());
    });
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (t->gameObject().activeInHierarchy_)
            if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::getComponents() const {
    return gameObject_->getComponents<T>();
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}

}  // namespace ovalune
