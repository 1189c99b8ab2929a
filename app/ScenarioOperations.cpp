// ScenarioOperations: call and text lookup for scenarios (the engine classes they can call list
// their operations in engine/core/EngineOperations.cpp).
#include "app/ScenarioOperations.h"

#include "app/FieldPath.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace ovalune {

namespace {

std::string argCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

// Runs one table entry and turns every outcome into a bool plus an error text. self is null for a
// static operation, so nothing here may use it before the null checks below.
bool invoke(const OperationTable::Entry& e, Object* self, std::string_view className,
            const OperationArgs& args, std::string& error) {
    std::string what = std::string(className) + "." + e.signature;
    ReadContext ctx;
    ctx.find = findRefTarget;
    try {
        Routine r = e.invoke(self, args, ctx);
        if (!e.returnsRoutine) return true;
        // The cast gives null both for a static operation, which has no self, and for an object
        // that is not a Behaviour, such as a GameObject. In both cases there is nothing to run the
        // routine on, so the call fails.
        auto* owner = dynamic_cast<Behaviour*>(self);
        if (!owner) {
            error =
                what + " returns a routine, but " + (self ? self->typeName() : "nothing") + " cannot own one";
            return false;
        }
        // Read before the start, so the verdict rests on the state the operation left behind,
        // whatever startRoutine then does.
        bool active = !owner->isDestroyed() && owner->gameObject().activeInHierarchy();
        owner->startRoutine(std::move(r));  // writes the engine's own log line when it cannot start
        if (!active) {
            error = what + ": the routine could not start because '" + owner->name() + "' is inactive";
            return false;
        }
        return true;
    } catch (const ContentError& ex) {
        // A ContentError's text follows the signature directly, while other exceptions are marked
        // as a failure of the operation itself.
        error = what + ": " + ex.what();
    } catch (const std::exception& ex) {
        error = what + " failed: " + ex.what();
    }
    return false;
}

// Converts the argument list to the single value a message can carry. More than one argument, an
// array or an object is refused with an error.
bool toMessageArg(const OperationArgs& args, MessageArg& out, std::string& error) {
    if (args.size() > 1) {
        error = "a message takes at most one argument, got " + std::to_string(args.size());
        return false;
    }
    // No argument and an explicit null mean the same to a handler: both arrive as the empty
    // alternative.
    if (args.empty() || args[0].is_null()) {
        out = std::monostate{};
    } else if (args[0].is_boolean()) {
        // The order of the tests matters: is_number() also holds for integers, so the integer test
        // has to come first. 3 is passed as an int, 3.5 as a float.
        out = args[0].get<bool>();
    } else if (args[0].is_number_integer()) {
        out = args[0].get<int>();
    } else if (args[0].is_number()) {
        out = args[0].get<float>();
    } else if (args[0].is_string()) {
        out = args[0].get<std::string>();
    } else {
        error = "a message argument is a bool, a number or a string, got " + showValue(args[0]);
        return false;
    }
    return true;
}

// Calls the handler of one component only, for paths that name the component. The argument is
// converted first, so a bad argument is reported even when the object is inactive.
bool callHandler(Component& c, const MessageTable::Entry& handler, std::string_view name,
                 const OperationArgs& args, std::string& error) {
    MessageArg arg;
    if (!toMessageArg(args, arg, error)) return false;
    if (!c.gameObject().activeInHierarchy()) {
        error = "message " + std::string(name) + ": '" + c.name() +
                "' is inactive, and messages reach active objects only";
        return false;
    }
    try {
        handler.thunk(c, handler.method, arg);
        return true;
    } catch (const std::exception& ex) {
        error = std::string(c.typeName()) + "." + std::string(name) + " failed: " + ex.what();
        return false;
    }
}

// Feeds the error text of missingOperation. An unknown class and a class with an empty table both
// read "none".
std::string operationsOf(std::string_view className) {
    const ClassInfo* info = ClassInfo::find(className);
    std::string s = info ? info->operations.signatures() : "";
    return s.empty() ? "none" : s;
}

std::string missingOperation(std::string_view owner, std::string_view op, std::size_t n,
                             const std::string& available) {
    return std::string(owner) + " has no operation " + std::string(op) + " taking " + argCount(n) +
           " and no message handler of that name (operations: " + available +
           "; a class lists them in static void operations(Operations<T>&))";
}

// The table is searched by name and argument count together. A call with the right name but
// another count therefore falls through to the message handlers before it is reported as missing.
bool callOnComponent(Component& c, std::string_view op, const OperationArgs& args, std::string& error) {
    if (const ClassInfo* info = ClassInfo::find(c.typeName()))
        if (const auto* e = info->operations.find(op, args.size()))
            return invoke(*e, &c, c.typeName(), args, error);
    if (const auto* h = c.messageTable().find(internMessage(op))) return callHandler(c, *h, op, args, error);
    error = missingOperation(c.typeName(), op, args.size(), operationsOf(c.typeName()));
    return false;
}

// Searches in three passes: the components' tables, the GameObject table, then message handlers.
// The first match ends the search. The signatures passed on the way are gathered in available, so
// a failed call can list what would have worked.
bool callOnObject(GameObject& g, std::string_view op, const OperationArgs& args, std::string& error) {
    std::string available;
    for (const auto& c : g.components()) {
        if (c->isDestroyed()) continue;
        const ClassInfo* info = ClassInfo::find(c->typeName());
        if (!info) continue;
        if (const auto* e = info->operations.find(op, args.size()))
            return invoke(*e, c.get(), c->typeName(), args, error);
        if (!info->operations.entries().empty())
            available += (available.empty() ? "" : "; ") + std::string(c->typeName()) + ": " +
                         info->operations.signatures();
    }
    if (const ClassInfo* info = ClassInfo::find(GameObject::kTypeName)) {
        if (const auto* e = info->operations.find(op, args.size()))
            return invoke(*e, &g, GameObject::kTypeName, args, error);
        available +=
            (available.empty() ? "" : "; ") + std::string("GameObject: ") + info->operations.signatures();
    }
    // Reached only when no table matched. The first live component with a handler is enough to
    // send the message, and both ways out of the block return, so it is sent at most once.
    MessageId id = internMessage(op);
    for (const auto& c : g.components())
        if (!c->isDestroyed() && c->messageTable().find(id)) {
            MessageArg arg;
            if (!toMessageArg(args, arg, error)) return false;
            if (!g.activeInHierarchy()) {
                error = "message " + std::string(op) + ": " + g.transform().path() +
                        " is inactive, and messages reach active objects only";
                return false;
            }
            g.sendMessage(id, arg);  // every component with the handler, as the engine sends it
            return true;
        }
    error = missingOperation(g.transform().path(), op, args.size(), available.empty() ? "none" : available);
    return false;
}

}  // namespace

bool callOperation(std::string_view path, std::string_view op, const OperationArgs& args,
                   std::string& error) {
    // Only the last colon counts, and only when an identifier follows it: "Menu/Panel:Score" names
    // a component, while "Menu/Part: 2" is still an object path.
    std::size_t colon = path.rfind(':');
    if (colon != std::string_view::npos && isIdentifier(path.substr(colon + 1))) {
        Component* c = findComponent(path, error);
        return c && callOnComponent(*c, op, args, error);
    }
    if (isIdentifier(path)) {
        // A class name (its statics, or its single live component) when such a class exists.
        const ClassInfo* info = ClassInfo::find(path);
        // A static match wins before any live component is looked for, so it works with no
        // instance in the scene.
        if (info)
            if (const auto* e = info->operations.find(op, args.size()); e && e->isStatic)
                return invoke(*e, nullptr, path, args, error);
        // A class that is not a registered component has no live instance to search for, so the
        // lookup ends here instead of trying an object of that name.
        if (info && !ComponentRegistry::has(path)) {
            error = missingOperation(path, op, args.size(), operationsOf(path));
            return false;
        }
        // A component class name hides an object of the same name: if the component is not found,
        // the call fails with findComponent's error and findObject is not tried.
        if (ComponentRegistry::has(path)) {
            Component* c = findComponent(path, error);
            return c && callOnComponent(*c, op, args, error);
        }
    }
    GameObject* g = findObject(path, error);
    return g && callOnObject(*g, op, args, error);
}

// The first live component whose class has a reader decides the result, even when that reader
// throws; later ones are not tried. The names collected on the way are used only in the final
// error.
bool readShownText(const GameObject& g, std::string& text, std::string& error) {
    std::vector<std::string> names;
    for (const auto& c : g.components()) {
        if (c->isDestroyed()) continue;
        names.emplace_back(c->typeName());
        const ClassInfo* info = ClassInfo::find(c->typeName());
        if (!info || !info->operations.text) continue;
        try {
            text = info->operations.text(*c);
            return true;
        } catch (const std::exception& ex) {
            error = std::string(c->typeName()) + " could not read its text: " + ex.what();
            return false;
        }
    }
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    error = g.transform().path() + " shows no text: none of its components (" + list +
            ") has a text reader (a class registers one with o.text(...) in its operations)";
    return false;
}

}  // namespace ovalune
