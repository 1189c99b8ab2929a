// Operations: per-class tables of named operations, static fields and shown text, reached by class
// name from outside the game code (the scenario runner's call, set, expect field and expect text).
//
//   class GamePlay : public Behaviour {
//       OVALUNE_COMPONENT(GamePlay)
//   public:
//       static int levelNo;
//       static void statics(Fields& f) { f("levelNo", levelNo); }
//       static void operations(Operations<GamePlay>& o) {
//           o.on("Pause", &GamePlay::Pause);
//           o.on("ILevelUp", &GamePlay::ILevelUp);   // returns a Routine: started on the component
//       }
//       ...
//   };
//
// OVALUNE_REGISTER_COMPONENT picks both up. Arguments arrive as content values (the JSON a scene
// file would hold for a field of the parameter's type) and are read with the same codecs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace ovalune {

using OperationArgs = std::vector<Json>;

class OperationTable {
  public:
    struct Entry {
        std::string name;
        std::string signature;  // "ILevelUp(int)", for messages
        std::size_t arity = 0;
        bool isStatic = false;  // needs no instance
        bool returnsRoutine = false;
        /// Reads `args` (exactly `arity` of them) and calls. `self` is the instance (unused for
        /// statics). Throws ContentError when an argument does not fit, NullReferenceError and
        /// whatever the operation throws. A routine-returning operation hands its routine back.
        std::function<Routine(Object* self, const OperationArgs& args, ReadContext& ctx)> invoke;
    };

    /// The entry called `name` taking `arity` arguments (the one added last), or nullptr.
    const Entry* find(std::string_view name, std::size_t arity) const;
    /// True when some entry is called `name` (whatever it takes).
    bool has(std::string_view name) const;
    /// Every signature called `name` ("" when none), or every signature when `name` is empty.
    std::string signatures(std::string_view name = {}) const;
    const std::vector<Entry>& entries() const { return entries_; }

    /// The text an instance shows (a label's string), when the class registered a reader.
    std::function<std::string(const Object&)> text;

    void merge(const OperationTable& other);

  protected:
    std::vector<Entry> entries_;
};

namespace detail {
template <class A>
using OperationValue = std::remove_cvref_t<A>;

/// Reads one argument: a content value for the parameter's type; Object pointers read as references.
template <class A>
OperationValue<A> readOperationArg(const Json& j, ReadContext& ctx) {
    using V = OperationValue<A>;
    if constexpr (std::is_pointer_v<V>) {
        using P = std::remove_cv_t<std::remove_pointer_t<V>>;
        static_assert(std::is_base_of_v<Object, P>, "pointer arguments must point at objects or components");
        Ref<P> r;
        FieldCodec<Ref<P>>::read(j, r, ctx);
        return r.get();
    } else {
        V v{};
        FieldCodec<V>::read(j, v, ctx);
        return v;
    }
}

template <class A>
const char* operationArgType() {
    using V = OperationValue<A>;
    if constexpr (std::is_pointer_v<V>)
        return "reference";
    else
        return FieldCodec<V>::typeName();
}

template <class... A, class Call, std::size_t... I>
Routine invokeWithArgs(const OperationArgs& args, ReadContext& ctx, Call&& call, std::index_sequence<I...>) {
    // Braced initialisation reads the arguments left to right, so errors name the first bad one.
    auto read = [&](const Json& j, std::size_t i, auto tag) {
        ctx.fieldPath.assign(1, "argument " + std::to_string(i + 1));
        auto v = readOperationArg<typename decltype(tag)::type>(j, ctx);
        ctx.fieldPath.clear();
        return v;
    };
    std::tuple<OperationValue<A>...> values{read(args[I], I, std::type_identity<A>{})...};
    (void)read;
    (void)values;
    return call(std::get<I>(values)...);
}

template <class R, class F>
Routine toRoutine(F&& f) {
    if constexpr (std::is_same_v<R, Routine>) {
        return f();
    } else {
        f();  // a returned value is dropped
        return Routine{};
    }
}

template <class... A>
std::string operationSignature(std::string_view name) {
    std::string s(name);
    s += '(';
    bool first = true;
    ((s += (first ? "" : ", "), s += operationArgType<A>(), first = false), ...);
    return s + ')';
}

[[noreturn]] void failOperationSelf(const char* className, const Object* self);
}  // namespace detail

template <class T>
class Operations;

namespace detail {
// clang-format off
template <class T>
concept DeclaresOperations = requires(Operations<T>& o) { T::operations(o); };
template <class T>
concept DeclaresStatics = requires(Fields& f) { T::statics(f); };
// clang-format on
}  // namespace detail

/// The table builder handed to `static void operations(Operations<T>&)`.
template <class T>
class Operations : public OperationTable {
  public:
    /// A member function of T (or of a base of T).
    template <class C, class R, class... A>
    requires std::is_base_of_v<C, T>
    void on(std::string_view name, R (C::*method)(A...)) {
        addMember<R, A...>(name, [method](T& self, auto&&... a) -> R { return (self.*method)(a...); });
    }
    template <class C, class R, class... A>
    requires std::is_base_of_v<C, T>
    void on(std::string_view name, R (C::*method)(A...) const) {
        addMember<R, A...>(name, [method](T& self, auto&&... a) -> R { return (self.*method)(a...); });
    }
    /// A function acting on the instance given as its first parameter (`+[](T& self, int n) {...}`).
    template <class R, class... A>
    void on(std::string_view name, R (*fn)(T&, A...)) {
        addMember<R, A...>(name, [fn](T& self, auto&&... a) -> R { return fn(self, a...); });
    }
    /// A function of the class that needs no instance (a static member function).
    template <class R, class... A>
    void onStatic(std::string_view name, R (*fn)(A...)) {
        static_assert(!std::is_same_v<R, Routine>, "a routine needs a component to own it: make it a member");
        Entry e;
        e.name = name;
        e.signature = detail::operationSignature<A...>(name);
        e.arity = sizeof...(A);
        e.isStatic = true;
        e.invoke = [fn](Object*, const OperationArgs& args, ReadContext& ctx) {
            return detail::invokeWithArgs<A...>(
                args, ctx, [fn](auto&&... a) { return detail::toRoutine<R>([&] { return fn(a...); }); },
                std::index_sequence_for<A...>{});
        };
        entries_.push_back(std::move(e));
    }
    /// Takes over the operations (and text reader) of a base class: `o.inherit<Base>();`.
    // clang-format off
    template <class B>
        requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
    void inherit() {
        // clang-format on
        if constexpr (detail::DeclaresOperations<B>) {
            Operations<B> base;
            B::operations(base);
            merge(base);
        }
    }
    /// The text an instance of T shows: `o.text(&Text::text)` or `o.text(+[](const T& t) {...})`.
    template <class C, class S>
    requires std::is_base_of_v<C, T>
    void text(S (C::*reader)() const) {
        OperationTable::text = [reader](const Object& o) -> std::string {
            return std::string((selfAs(const_cast<Object*>(&o)).*reader)());
        };
    }
    void text(std::string (*reader)(const T&)) {
        OperationTable::text = [reader](const Object& o) { return reader(selfAs(const_cast<Object*>(&o))); };
    }

  private:
    static T& selfAs(Object* self) {
        T* t = dynamic_cast<T*>(self);
        if (!t) detail::failOperationSelf(classNameOf(), self);
        return *t;
    }
    static const char* classNameOf() {
        if constexpr (requires { T::kTypeName; })
            return T::kTypeName;
        else
            return typeid(T).name();
    }

    template <class R, class... A, class Call>
    void addMember(std::string_view name, Call call) {
        if constexpr (std::is_same_v<R, Routine>)
            static_assert(std::is_base_of_v<Behaviour, T>,
                          "only a Behaviour can own the routine an operation returns");
        Entry e;
        e.name = name;
        e.signature = detail::operationSignature<A...>(name);
        e.arity = sizeof...(A);
        e.returnsRoutine = std::is_same_v<R, Routine>;
        e.invoke = [call](Object* self, const OperationArgs& args, ReadContext& ctx) {
            T& t = selfAs(self);
            return detail::invokeWithArgs<A...>(
                args, ctx, [&](auto&&... a) { return detail::toRoutine<R>([&] { return call(t, a...); }); },
                std::index_sequence_for<A...>{});
        };
        entries_.push_back(std::move(e));
    }
};

/// What can be reached of a class by its name beside the fields of its instances: its operations,
/// its statics (as fields) and the reader of the text it shows.
class ClassInfo {
  public:
    std::string name;
    OperationTable operations;
    std::vector<void (*)(Fields&)> statics;

    /// Visits every static field the class registered.
    void visitStatics(Fields& f) const {
        for (auto s : statics) s(f);
    }

    /// The class registered as `name`, or nullptr.
    static const ClassInfo* find(std::string_view name);
    /// Puts every registered static of every class back to the value it had when its class was
    /// registered (program start). A new engine does this first, so runs stay independent.
    static void restoreAllStatics();
    /// "Class.field" for each registered static whose type cannot be copied, hence not restored.
    static std::vector<std::string> staticsWithoutSnapshot();
    /// Registers what T declares: `static void operations(Operations<T>&)` and
    /// `static void statics(Fields&)`. Components get this from OVALUNE_REGISTER_COMPONENT.
    template <class T>
    static void add(std::string_view name) {
        if constexpr (detail::DeclaresOperations<T>) {
            Operations<T> o;
            T::operations(o);
            extend(name, o, nullptr);
        }
        if constexpr (detail::DeclaresStatics<T>) extend(name, OperationTable{}, &T::statics);
    }
    /// Adds operations to a class from outside it (engine classes the runner reaches).
    template <class T>
    static void addOperations(std::string_view name, void (*build)(Operations<T>&)) {
        Operations<T> o;
        build(o);
        extend(name, o, nullptr);
    }

  private:
    /// One static as it was at registration.
    struct StaticSnapshot {
        std::string name;
        void* value = nullptr;
        const FieldType* type = nullptr;
        std::shared_ptr<void> initial;  // null when the type cannot be copied
    };
    std::vector<StaticSnapshot> snapshots_;

    static void extend(std::string_view name, const OperationTable& ops, void (*statics)(Fields&));
};

/// Registers the operations and statics of a class that is not a component, once in its .cpp.
#define OVALUNE_CLASSINFO_CAT_INNER(a, b) a##b
#define OVALUNE_CLASSINFO_CAT(a, b) OVALUNE_CLASSINFO_CAT_INNER(a, b)
#define OVALUNE_REGISTER_CLASS(Class)                                           \
    static const bool OVALUNE_CLASSINFO_CAT(ovaluneClassInfo_, __LINE__) = [] { \
        ::ovalune::ClassInfo::add<Class>(#Class);                               \
        return true;                                                            \
    }();

}  // namespace ovalune
