// Component and Behaviour: the parts attached to a game object, with the lifecycle the engine calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ovalune {

class GameObject;
class Transform;
class Fields;
class Engine;
class Collider2D;
struct Collision2D;
class Collider;
struct Collision;
struct ControllerColliderHit;
template <class T>
class Operations;  // engine/core/Operations.h: a class's named operations

/// Declares a component class: its registry name and the per-class data the engine needs.
/// Put it first in the class body; register the class in its .cpp with OVALUNE_REGISTER_COMPONENT.
#define OVALUNE_COMPONENT(Class)                                      \
public:                                                               \
    static constexpr const char* kTypeName = #Class;                  \
    const char* typeName() const override { return kTypeName; }

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    /// The object's name.
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    /// Every field the content, instantiate, the scenario runner and dumps see, listed once.
    virtual void fields(Fields&) {}

    // The lifecycle, called by the engine in the frame order written down in Engine.h.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer callbacks (enabled behaviours only), from the pointer system after the fixed steps.
    virtual void OnMouseDown() {}
    /// Every frame while the press that began on this object's collider is held, on it or not.
    virtual void OnMouseDrag() {}
    /// On the object that was pressed, wherever the pointer is released.
    virtual void OnMouseUp() {}
    /// Only when released over the same collider that was pressed.
    virtual void OnMouseUpAsButton() {}

    // Contact and trigger callbacks, gathered during a fixed step and delivered after it to
    // every component of both objects (disabled ones too, as the original engine does).
    // `other` may be null in an exit when the other side was destroyed.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    /// The character controller on this object touched `hit` while moving.
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
    /// The animator on this object runs its inverse-kinematics pass (set IK goals here).
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    /// Behaviours can be switched off; other components always count as enabled.
    bool isEnabled() const { return enabled_; }
    /// Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once destroyed (it may stay in memory until the end of the frame).
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    void sendMessage(std::string_view name, MessageArg arg = {}) const;
    void broadcastMessage(std::string_view name, MessageArg arg = {}) const;

    /// The handler table of this component's class (never null; empty when it has none).
    const MessageTable& messageTable() const { return *messages_; }

protected:
    Component() = default;

private:
    friend class Engine;
    friend class GameObject;
    friend class Behaviour;
    friend class ContentLoader;
    friend class ContentBuilder;
    friend class RoutineScheduler;
    template <class T>
    friend std::unique_ptr<Component> makeComponent();
    friend struct ComponentAccess;

    GameObject* gameObject_ = nullptr;
    const MessageTable* messages_ = nullptr;
    std::uint8_t callbacks_ = 0;  // kHas* bits: which per-frame callbacks the class overrides
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // OnEnable called and OnDisable not yet
    bool inStartQueue_ = false;
    bool destroyed_ = false;
    std::int32_t listIndex_[3] = {-1, -1, -1};  // slots in the engine's dispatch lists
    std::vector<RoutineId> routines_;           // routines this component owns
    std::vector<RoutineId> routinesFor_;        // routines other components run for this one
};

/// A component that can be enabled and disabled, and that owns routines.
class Behaviour : public Component {
public:
    bool enabled() const { return isEnabled(); }
    /// Disabling calls OnDisable and stops the per-frame callbacks, but keeps the routines running.
    void setEnabled(bool enabled);

    /// Starts `routine` as owned by this component, running it to its first wait now.
    /// Fails with a log line (and an empty handle) when the object is inactive.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
};

}  // namespace ovalune
