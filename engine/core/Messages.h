// Messages: named messages sent to the components of an object, dispatched through per-class tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace ovalune {

class Component;

/// The optional argument of a message.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

/// Message names are interned once; tables compare ids, not strings.
using MessageId = std::uint32_t;
MessageId internMessage(std::string_view name);
const std::string& messageName(MessageId id);

class MessageTable {
public:
    using Thunk = void (*)(Component&, const void* method, const MessageArg&);
    struct Entry {
        MessageId id;
        Thunk thunk;
        alignas(std::max_align_t) unsigned char method[sizeof(void (Component::*)()) * 2];
    };
    /// The handler registered for `id`, or nullptr.
    const Entry* find(MessageId id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return &e;
        return nullptr;
    }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

protected:
    std::vector<Entry> entries_;
};

/// Fails a message call whose argument does not fit the handler, with a log line.
void reportMessageArgMismatch(const Component& c, const char* expected);

namespace detail {
template <class A>
bool messageArgAs(const MessageArg& arg, std::remove_cvref_t<A>& out);
}

/// Per-class table builder: `static void messages(Messages<Me>& m) { m.on("Name", &Me::Name); }`.
template <class T>
class Messages : public MessageTable {
public:
    void on(std::string_view name, void (T::*method)()) {
        add(name, method, [](Component& c, const void* m, const MessageArg&) {
            auto fn = *static_cast<void (T::* const*)()>(m);
            (static_cast<T&>(c).*fn)();
        });
    }
    template <class A>
    void on(std::string_view name, void (T::*method)(A)) {
        add(name, method, [](Component& c, const void* m, const MessageArg& arg) {
            auto fn = *static_cast<void (T::* const*)(A)>(m);
            std::remove_cvref_t<A> value{};
            if (!detail::messageArgAs<A>(arg, value)) {
                reportMessageArgMismatch(c, typeid(A).name());
                return;
            }
            (static_cast<T&>(c).*fn)(value);
        });
    }
    /// Takes over every handler of base class B (call it first; later `on` calls add to them).
    template <class B>
        requires std::is_base_of_v<B, T>
    void inherit();

private:
    template <class M>
    void add(std::string_view name, M method, Thunk thunk) {
        static_assert(sizeof(M) <= sizeof(Entry::method));
        Entry e{internMessage(name), thunk, {}};
        std::memcpy(e.method, &method, sizeof(M));
        for (Entry& old : entries_)
            if (old.id == e.id) return void(old = e);  // a subclass's handler replaces an inherited one
        entries_.push_back(e);
    }
};

namespace detail {
template <class A>
bool messageArgAs(const MessageArg& arg, std::remove_cvref_t<A>& out) {
    using V = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<V, float>) {
        if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
        if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
        return false;
    } else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
        if (auto* v = std::get_if<V>(&arg)) return out = *v, true;
        return false;
    } else if constexpr (std::is_pointer_v<V>) {
        using P = std::remove_pointer_t<V>;
        if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
        if (auto* r = std::get_if<Ref<Object>>(&arg)) return out = dynamic_cast<V>(r->get()), true;
        return false;
        static_assert(std::is_base_of_v<Object, P>);
    } else {
        static_assert(sizeof(V) == 0, "message argument type not supported");
    }
}
}  // namespace detail

}  // namespace ovalune
