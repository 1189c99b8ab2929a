// ComponentRegistry: component classes by name, so that content files can create them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"

namespace ovalune {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();
    static void add(std::string_view name, Factory factory);
    /// A new, unattached component of the named class, or nullptr when there is no such class.
    static std::unique_ptr<Component> create(std::string_view name);
    static bool has(std::string_view name);
    static std::vector<std::string> names();

    template <class T>
    struct Registrar {
        Registrar() {
            ComponentRegistry::add(T::kTypeName, &makeComponent<T>);
            ClassInfo::add<T>(T::kTypeName);  // its operations and statics, when it declares them
        }
    };
};

/// Registers a component class for content; write it once in the class's .cpp.
#define OVALUNE_REGISTER_COMPONENT(Class) \
    static const ::ovalune::ComponentRegistry::Registrar<Class> ovaluneRegistrar_##Class;

/// What a new engine resets before it starts, so that runs (and tests) stay independent.
/// Class statics need nothing here: every static in a class's `statics(Fields&)` list is copied
/// when the class registers and put back by runAll. A reset function is only for state that is no
/// class's static field: caches and bookkeeping private to a file (an asset store, reported-once sets).
class StaticResets {
public:
    static void add(void (*reset)());
    /// Restores every class's statics, then runs the reset functions.
    static void runAll();
    struct Registrar {
        explicit Registrar(void (*reset)()) { StaticResets::add(reset); }
    };
};

#define OVALUNE_CONCAT_INNER(a, b) a##b
#define OVALUNE_CONCAT(a, b) OVALUNE_CONCAT_INNER(a, b)
/// OVALUNE_STATIC_RESET([] { store() = Store{}; });
#define OVALUNE_STATIC_RESET(fn) \
    static const ::ovalune::StaticResets::Registrar OVALUNE_CONCAT(ovaluneStaticReset_, __LINE__){fn};

}  // namespace ovalune
