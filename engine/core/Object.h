// Object: the base of everything a Ref can point at (game objects and components), with its registry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovalune {

/// Generational handle of a live object: slot 0 is "none"; the generation goes stale on destroy.
struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return slot != 0; }
};

/// Thrown when code reaches through an empty or stale Ref; the frame loop logs it and goes on,
/// as the original engine does with its null-reference errors.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// The class name (the component registry's key; "GameObject" for objects).
    virtual const char* typeName() const = 0;

private:
    friend class ObjectRegistry;
    ObjectId id_;
};

/// Process-wide table slot -> live object. Objects enter on construction and leave when
/// destroyed (or deleted), which bumps the slot's generation so every Ref to them reads empty.
class ObjectRegistry {
public:
    static Object* lookup(ObjectId id) {
        auto& s = slots();
        if (id.slot == 0 || id.slot >= s.size()) return nullptr;
        const Slot& e = s[id.slot];
        return e.gen == id.gen ? e.ptr : nullptr;
    }
    /// Makes every Ref to `o` read empty from now on (the object itself may live on briefly).
    static void retire(Object& o);
    static std::size_t liveCount();

private:
    friend class Object;
    struct Slot {
        Object* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeSlots();
    static void add(Object& o);
};

}  // namespace ovalune
