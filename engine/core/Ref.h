// Ref<T>: a weak reference to a game object or component that reads as empty once its target is destroyed.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace ovalune {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? p->id() : ObjectId{}) {}
    Ref(T& p) : id_(p.id()) {}
    template <class U>
        requires std::is_base_of_v<T, U> && (!std::is_same_v<T, U>)
    Ref(const Ref<U>& other) : id_(other.id()) {}

    /// The target, or nullptr when there is none or it has been destroyed.
    T* get() const {
        // Checked here rather than at class scope so that a class can hold a Ref to its own kind.
        static_assert(std::is_base_of_v<Object, T> || std::is_same_v<T, Object>, "Ref<T> needs an Object type");
        return static_cast<T*>(ObjectRegistry::lookup(id_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    /// The target as U when it is one (dynamic check), else nullptr.
    template <class U>
    U* as() const {
        return dynamic_cast<U*>(get());
    }

    ObjectId id() const { return id_; }
    void reset() { id_ = ObjectId{}; }

    // Destroyed equals null: two refs compare by what they resolve to now.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T& deref() const {
        T* p = get();
        if (!p) throw NullReferenceError(id_ ? "The object of type '" + std::string(typeNameOf()) +
                                                   "' has been destroyed but you are still trying to access it."
                                             : "Null reference: a " + std::string(typeNameOf()) +
                                                   " field was not assigned.");
        return *p;
    }
    static const char* typeNameOf() {
        if constexpr (requires { T::kTypeName; }) return T::kTypeName;
        else return "Object";
    }

    ObjectId id_;
};

}  // namespace ovalune
