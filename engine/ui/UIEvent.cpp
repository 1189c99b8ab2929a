// UIEvent: content calls of widget events, read from content and run by operation name.
#include "engine/ui/UIEvent.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace ovalune {

namespace {

// Loads, saves and runs the calls that content attaches to a widget event. Reading checks each
// call's class, method and argument count against the operation tables; running looks everything
// up again, since objects come and go between loading and pressing. A call whose object or
// operation is not found is logged and skipped, so the rest of the list still runs. Arguments
// travel as Json up to the operation's entry, with a ReadContext that resolves object references.
std::string callName(const PersistentCall& c) { return c.component + "." + c.method; }

std::string targetName(const PersistentCall& c) {
    GameObject* g = c.target.get();
    return g ? g->transform().path() : std::string("(gone)");
}

/// Object arguments of a call: "/Root/Child" by hierarchy (active or not), else by name.
Object* findArgTarget(const RefTarget& t) {
    if (!t.templ.empty() || t.path.empty()) return nullptr;
    if (t.path[0] != '/') return GameObject::find(t.path);
    // For "/Menu/Panel/Ok" the root name is "Menu" and "Panel/Ok" is looked up below it; with no
    // second slash the root itself is the answer.
    std::string_view rest(t.path);
    rest.remove_prefix(1);
    std::size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    for (const auto& scene : Engine::current().scenes())
        for (GameObject* root : scene->rootObjects()) {
            if (root->destroyed() || root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            // Several roots may share a name, so a root lacking the child does not end the search.
            if (Transform* found = root->transform().find(rest.substr(slash + 1))) return &found->gameObject();
        }
    return nullptr;
}

Object* callSelf(const PersistentCall& c, GameObject& g) {
    if (c.component == GameObject::kTypeName) return &g;
    // The name is compared as a whole string, and the first match in component order wins.
    for (const auto& comp : g.components())
        if (!comp->isDestroyed() && c.component == comp->typeName()) return comp.get();
    return nullptr;
}

// The argument count helps select the operation: dynamic on a UIEvent<float> gives 1, a fixed arg
// gives 1, neither gives 0.
std::size_t callArity(const PersistentCall& c, std::size_t eventArity) {
    return c.dynamic ? eventArity : (c.hasArg ? 1 : 0);
}

}  // namespace

// The counter sits in the non-template base so that UIEvent<float> and UIEvent<bool> share it; one
// per type would repeat ids. The first id is 1.
ListenerId UIEventBase::nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}

void UIEventBase::reportListenerError(const char* what) {
    Log::write(std::string("A UI event listener failed: ") + what);
}

namespace {
// The object of the first live, enabled component of class `name` on an active object.
GameObject* liveObjectWith(const std::string& name) {
    GameObject* found = nullptr;
    Engine::current().forEachActive([&](GameObject& g) {
        for (auto& comp : g.components()) {
            if (comp->isDestroyed() || name != comp->typeName()) continue;
            // The enabled flag is read from Behaviours; other components count as live whenever
            // their object is active.
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && !b->enabled()) continue;
            found = &g;
            return true;
        }
        return false;
    });
    return found;
}
}  // namespace

void UIEventBase::invokePersistent(const OperationArgs& eventArgs) const {
    // Copied: a call may change this event's list (a listener that rewires its own button).
    std::vector<PersistentCall> calls = persistentCalls;
    for (const PersistentCall& c : calls) {
        // Looked up for each call in turn, so an earlier call that destroys or creates objects
        // affects the later ones.
        GameObject* g = c.liveInstance ? liveObjectWith(c.component) : c.target.get();
        if (!g && c.liveInstance) {
            Log::write("UI event call " + callName(c) + ": no live " + c.component + " in the loaded scenes");
            continue;
        }
        if (!g) {
            Log::write("UI event call " + callName(c) + ": its target object has been destroyed");
            continue;
        }
        Object* self = callSelf(c, *g);
        // Loading checks that the class has the operation, not that the target has the component,
        // so a mismatch can first show here.
        if (!self) {
            Log::write("UI event call " + callName(c) + ": " + targetName(c) + " has no " + c.component);
            continue;
        }
        const ClassInfo* info = ClassInfo::find(c.component);
        OperationArgs args;
        if (c.dynamic) args = eventArgs;
        else if (c.hasArg) args.push_back(c.arg);
        // An operation is found by name and argument count together. The list is public and may be
        // filled in code, so the load-time check does not cover every call.
        const OperationTable::Entry* e = info ? info->operations.find(c.method, args.size()) : nullptr;
        if (!e) {
            Log::write("UI event call " + callName(c) + ": no such operation taking " + std::to_string(args.size()) +
                       " argument(s)");
            continue;
        }
        ReadContext ctx;
        ctx.where = "UI event call " + callName(c) + " on " + targetName(c);
        // Object arguments are resolved at call time, so a path finds what is in the scenes now,
        // not what was there at loading.
        ctx.find = findArgTarget;
        try {
            Routine r = e->invoke(self, args, ctx);
            // The entry tells whether the operation returns a routine to be started; the Behaviour
            // that was called takes ownership of it.
            if (e->returnsRoutine)
                if (auto* owner = dynamic_cast<Behaviour*>(self)) owner->startRoutine(std::move(r));
        } catch (const std::exception& ex) {
            Log::write("UI event call " + callName(c) + " on " + targetName(c) + " failed: " + ex.what());
        }
    }
}

void readPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx, std::size_t eventArity) {
    if (j.is_null()) {
        out.clear();
        return;
    }
    if (!j.is_array()) failType(j, ctx, "an array of calls {\"target\", \"component\", \"method\"}");
    // Sized first: the target references are assigned later, through pointers into the elements.
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& cj = j[i];
        PersistentCall& c = out[i];
        ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
        if (!cj.is_object()) failType(cj, ctx, "a call {\"target\", \"component\", \"method\"}");
        // Unknown keys are refused, so a slip such as "args" fails the load instead of leaving a
        // call without its argument.
        for (const auto& [key, value] : cj.items())
            if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "dynamic")
                ctx.fail("unknown key '" + key + "' in a call (keys: target, component, method, arg, dynamic)");
        if (!cj.contains("target") || !cj.contains("component") || !cj.contains("method"))
            ctx.fail("a call needs \"target\", \"component\" and \"method\"");
        if (!cj["component"].is_string() || !cj["method"].is_string())
            ctx.fail("\"component\" and \"method\" of a call are strings");
        c.component = cj["component"].get<std::string>();
        c.method = cj["method"].get<std::string>();
        if (cj.contains("dynamic")) {
            if (!cj["dynamic"].is_boolean()) ctx.fail("\"dynamic\" of a call is true or false");
            c.dynamic = cj["dynamic"].get<bool>();
        }
        // Presence decides, not the value: "arg": null still passes one argument.
        c.hasArg = cj.contains("arg");
        if (c.hasArg) c.arg = cj["arg"];
        if (c.dynamic && c.hasArg) ctx.fail("a call passes either \"arg\" or the event's value (\"dynamic\"), not both");
        if (c.dynamic && eventArity == 0) ctx.fail("\"dynamic\": this event passes no value");

        // Checked here so that a misspelt name fails when the scene loads, not when tapped.
        const ClassInfo* info = ClassInfo::find(c.component);
        // The code relies on fail not returning, as info is dereferenced right below.
        if (!info) ctx.fail("no class '" + c.component + "' with operations (a class lists them in static void operations(Operations<T>&))");
        std::size_t arity = callArity(c, eventArity);
        if (!info->operations.find(c.method, arity)) {
            std::string have = info->operations.signatures();
            ctx.fail(c.component + " has no operation " + c.method + " taking " + std::to_string(arity) +
                     " argument(s) (operations: " + (have.empty() ? "none" : have) + ")");
        }
        ctx.fieldPath.push_back("target");
        c.liveInstance = cj["target"].is_null();
        // A null target is resolved by searching components for the class, and a GameObject is not
        // a component.
        if (c.liveInstance && c.component == "GameObject") ctx.fail("a GameObject call needs a target object");
        if (!c.liveInstance) FieldCodec<Ref<GameObject>>::read(cj["target"], c.target, ctx);
        // Removes "target" and then the "[i]" pushed at the top, so errors in the next call carry
        // its own index.
        ctx.fieldPath.pop_back();
        ctx.fieldPath.pop_back();
    }
}

void writePersistentCalls(const std::vector<PersistentCall>& calls, Json& out, WriteContext& ctx) {
    out = Json::array();
    for (const PersistentCall& c : calls) {
        Json cj = Json::object();
        // The reader takes null as liveInstance, so the search at call time survives a save and
        // load.
        if (c.liveInstance) cj["target"] = nullptr;
        else FieldCodec<Ref<GameObject>>::write(c.target, cj["target"], ctx);
        cj["component"] = c.component;
        cj["method"] = c.method;
        // Written only when set, since the reader takes the presence of "arg" as an argument and
        // refuses it beside "dynamic".
        if (c.hasArg) cj["arg"] = c.arg;
        if (c.dynamic) cj["dynamic"] = true;
        out.push_back(std::move(cj));
    }
}

}  // namespace ovalune
