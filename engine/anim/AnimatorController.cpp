// AnimatorController: state machines read from the asset manifests.
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ovalune {

OVALUNE_REGISTER_ASSET(AnimatorController)

namespace {

// Ends the whole load by throwing, and [[noreturn]] lets the code after each check rely on the
// value having the tested shape. Problems that cost one transition, or only the default state, go
// through Log::write instead.
[[noreturn]] void bad(const std::string& controller, const std::string& what) {
    throw ContentError("animator '" + controller + "': " + what);
}

// Refuses a key outside `known`, so a misspelling such as "exitTme" fails the load and is named in
// the message instead of being ignored. `def` must be an object, because it.key() has no meaning
// for other values; the callers test that first.
void checkKeys(const Json& def, std::initializer_list<const char*> known, const std::string& name, const std::string& where) {
    for (auto it = def.begin(); it != def.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            bad(name, where + "unknown key \"" + it.key() + "\"");
}

}  // namespace

std::shared_ptr<Asset> AnimatorController::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    return fromJson(name, def);
}

// The sections are read in a fixed order, whatever their order in the manifest: states and
// parameters come before the default state and the transitions, because those turn names into
// indices with stateIndex() and parameterIndex(), which search what has been stored so far.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const std::string& name, const Json& def) {
    if (!def.is_object()) bad(name, "expected an object");
    checkKeys(def, {"defaultState", "parameters", "states", "transitions"}, name, "");
    auto c = std::make_shared<AnimatorController>();
    c->setName(name);

    if (!def.contains("states") || !def["states"].is_array() || def["states"].empty())
        bad(name, "\"states\" must be a non-empty array of {\"name\": ..., \"clip\": ...}");
    for (const Json& s : def["states"]) {
        // An empty name is refused as well, since the animator reports "" as the state name when
        // nothing plays.
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            bad(name, "each state needs a \"name\"");
        State st;
        st.name = s["name"].get<std::string>();
        std::string at = "state '" + st.name + "': ";
        checkKeys(s, {"name", "clip", "speed"}, name, at);
        // `st` is not in the list yet, so a hit can only be an earlier state of the same name.
        if (c->stateIndex(st.name) >= 0) bad(name, at + "defined twice");
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) bad(name, at + "\"speed\" must be a number");
            st.speed = s["speed"].get<float>();
        }
        if (s.contains("clip") && !s["clip"].is_null()) {
            if (!s["clip"].is_string()) bad(name, at + "\"clip\" must be the name of a clip");
            // A missing clip is logged once by the asset store; the state plays nothing.
            st.clip = Assets::get<AnimationClip>(s["clip"].get<std::string>());
        }
        c->states.push_back(std::move(st));
    }

    if (def.contains("parameters")) {
        if (!def["parameters"].is_object()) bad(name, "\"parameters\" must be an object of name: default bool");
        for (auto it = def["parameters"].begin(); it != def["parameters"].end(); ++it) {
            if (!it->is_boolean()) bad(name, "parameter '" + it.key() + "' must default to true or false");
            c->parameters.push_back({it.key(), it->get<bool>()});
        }
    }

    if (def.contains("defaultState")) {
        const Json& d = def["defaultState"];
        if (!d.is_string()) bad(name, "\"defaultState\" must be a state name");
        int i = c->stateIndex(d.get<std::string>());
        // An unknown name is not fatal: defaultState keeps its initial 0, the first state, which
        // exists because an empty "states" was refused above.
        if (i < 0)
            Log::write("Animator '" + name + "': default state '" + d.get<std::string>() + "' is not one of its states; '" +
                       c->states[0].name + "' is used instead");
        else
            c->defaultState = i;
    }

    if (def.contains("transitions")) {
        if (!def["transitions"].is_array()) bad(name, "\"transitions\" must be an array");
        for (const Json& t : def["transitions"]) {
            if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") || !t["to"].is_string())
                bad(name, "each transition needs \"from\" (a state or \"*\") and \"to\"");
            std::string from = t["from"].get<std::string>(), to = t["to"].get<std::string>();
            std::string at = "transition " + from + " -> " + to + ": ";
            checkKeys(t, {"from", "to", "conditions", "exitTime", "duration"}, name, at);
            Transition tr;
            // Holds the first reason for dropping this transition. Parsing goes on after one is
            // found, so a malformed value later in the same entry still throws.
            std::string problem;
            tr.from = from == "*" ? kAnyState : c->stateIndex(from);
            tr.to = c->stateIndex(to);
            // kAnyState and a failed lookup are both -1, so the text has to be tested along with
            // the index; otherwise a "*" transition would be taken for one from an unknown state.
            if (from != "*" && tr.from < 0) problem = "no state '" + from + "'";
            else if (tr.to < 0) problem = "no state '" + to + "'";
            if (t.contains("conditions")) {
                if (!t["conditions"].is_object()) bad(name, at + "\"conditions\" must be an object of parameter: bool");
                for (auto it = t["conditions"].begin(); it != t["conditions"].end(); ++it) {
                    if (!it->is_boolean()) bad(name, at + "condition '" + it.key() + "' must be true or false");
                    int p = c->parameterIndex(it.key());
                    // The condition is stored even with index -1, but `problem` is then set and
                    // the transition is dropped below, so the conditions that are kept have valid
                    // indices.
                    if (p < 0 && problem.empty()) problem = "no parameter '" + it.key() + "'";
                    tr.conditions.push_back({p, it->get<bool>()});
                }
            }
            // An explicit null means no exit time. The flag is kept beside the value because 0 is
            // a valid exit time and cannot stand for "none".
            if (t.contains("exitTime") && !t["exitTime"].is_null()) {
                if (!t["exitTime"].is_number() || t["exitTime"].get<float>() < 0)
                    bad(name, at + "\"exitTime\" must be a normalised time, 0 or more");
                tr.hasExitTime = true;
                tr.exitTime = t["exitTime"].get<float>();
            }
            if (t.contains("duration")) {
                if (!t["duration"].is_number() || t["duration"].get<float>() < 0)
                    bad(name, at + "\"duration\" must be seconds, 0 or more");
                tr.duration = t["duration"].get<float>();
            }
            // An entry such as {"from": "A", "to": "B", "duration": 0.2} ends here, and so does
            // one whose "conditions" is an empty object.
            if (problem.empty() && tr.conditions.empty() && !tr.hasExitTime)
                problem = "it has neither conditions nor an exit time, so it would fire every frame";
            if (!problem.empty()) {
                Log::write("Animator '" + name + "': transition " + from + " -> " + to + " left out: " + problem);
                continue;
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// The match is exact, case included. Transitions and defaultState store the position found, so
// reordering `states` after loading would make them point at other states.
int AnimatorController::stateIndex(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

}  // namespace ovalune
