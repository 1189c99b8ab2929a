// FieldPath: resolution of scenario paths to objects, components and fields.
#include "app/FieldPath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace ovalune {

namespace {

// Resolves text such as /Canvas/Panel:Shop.items[0] to live objects, components and fields, and
// reads, writes and compares their values as JSON. The parse and check functions look at syntax
// alone, while the find functions and FieldAccess::resolve search the loaded scenes. FieldAccess
// must be resolved first; get and set then convert the whole top-level field and walk the
// remaining steps inside that JSON. An object path that starts with @ names a reference field, so
// findObject and FieldAccess call each other. Failures mostly come back as false or null with a
// message in error.
constexpr std::size_t kMaxListed = 12;

std::string joinNames(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size() && i < kMaxListed; ++i) s += (i ? ", " : "") + names[i];
    // With 15 names the text shows the first twelve and ends in "... (15 in all)".
    if (names.size() > kMaxListed) s += ", ... (" + std::to_string(names.size()) + " in all)";
    return s.empty() ? "none" : s;
}

// The parts are views into path, so its text must outlive them. There is at least one part, which
// lets callers read parts[0] and back(): empty text gives one empty part, and a//b gives a, an
// empty part and b.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Every object of the loaded scenes, active or not, parents before children (templates excluded).
template <class F>
void forEachObject(F&& f) {
    std::vector<GameObject*> stack;
    for (const auto& scene : Engine::current().scenes()) {
        const auto& roots = scene->rootObjects();
        // Roots and children are pushed in reverse, so the stack hands them out in their own
        // order.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Skipping here drops the whole subtree, because children are pushed only after this
            // test.
            if (g->destroyed()) continue;
            f(*g);
            const auto& ch = g->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
}

std::vector<std::string> childNames(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (GameObject* g : objects)
        if (!g->destroyed()) names.push_back(g->name());
    return names;
}

std::vector<GameObject*> childrenOf(const GameObject& g) {
    std::vector<GameObject*> out;
    for (Transform* t : g.transform().children()) out.push_back(&t->gameObject());
    return out;
}

// The first active match wins over earlier inactive ones; with none active the first match is
// taken, and null means there were no matches.
GameObject* preferActive(const std::vector<GameObject*>& matches) {
    for (GameObject* g : matches)
        if (g->activeInHierarchy()) return g;
    return matches.empty() ? nullptr : matches.front();
}

GameObject* findAbsolute(std::string_view path, std::string& error) {
    std::vector<std::string_view> parts = splitPath(path.substr(1));
    std::vector<GameObject*> roots;
    for (const auto& scene : Engine::current().scenes())
        for (GameObject* g : scene->rootObjects())
            if (!g->destroyed()) roots.push_back(g);
    // Names need not be unique, so level keeps every object that matches so far. With two roots
    // named A of which only the second has a child B, /A/B still resolves.
    std::vector<GameObject*> level;
    for (GameObject* g : roots)
        if (g->name() == parts[0]) level.push_back(g);
    if (level.empty()) {
        error = "no object at " + std::string(path) + " (root objects: " + joinNames(childNames(roots)) + ")";
        return nullptr;
    }
    std::string reached = "/" + std::string(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<GameObject*> next;
        for (GameObject* g : level)
            for (GameObject* c : childrenOf(*g))
                if (!c->destroyed() && c->name() == parts[i]) next.push_back(c);
        if (next.empty()) {
            // The message lists the children of the first match only, even when several objects
            // share the path reached.
            error = "no object at " + std::string(path) + " (" + reached +
                    " has children: " + joinNames(childNames(childrenOf(*level.front()))) + ")";
            return nullptr;
        }
        reached += "/" + std::string(parts[i]);
        level = std::move(next);
    }
    return preferActive(level);
}

// Compares from the last part upwards through the parents, so Panel/Button matches an object at
// /Canvas/Panel/Button. Ancestors above the first part are not looked at, and running out of
// parents before the parts are used up is a mismatch.
bool suffixMatches(const GameObject& g, const std::vector<std::string_view>& parts) {
    const Transform* t = &g.transform();
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!t || t->gameObject().name() != parts[i]) return false;
        t = t->parent();
    }
    return true;
}

std::string classNotFound(std::string_view className) {
    // A registered class merely has no instance now, while an unknown name points to a typing
    // error or a missing registration; the two get different messages.
    if (ComponentRegistry::has(className))
        return "no component of class " + std::string(className) + " in the loaded scenes";
    return "no component class named " + std::string(className) +
           " (is it registered with OVALUNE_REGISTER_COMPONENT?)";
}

std::string formatNumber(double d) {
    char buf[40];
    // Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1 and
    // not as 0.1000000015.
    std::snprintf(buf, sizeof buf, "%.7g", d);
    return buf;
}

// Turns #RRGGBB or #RRGGBBAA into four numbers from 0 to 1, with alpha 1 when it is not given:
// #FF0000 gives [1, 0, 0, 1]. out is left alone unless the text is a colour.
bool hexColour(const std::string& s, Json& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    out = Json::array();
    for (std::size_t i = 1; i < s.size(); i += 2)
        out.push_back(static_cast<double>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0);
    if (s.size() == 7) out.push_back(1.0);
    return true;
}

bool numbersClose(double a, double e, double absTolerance = 0) {
    // The scale is at least 1, so small numbers get an absolute margin of 0.00001 and large ones a
    // relative margin: near 1000 a difference of 0.01 passes.
    double scale = std::max({1.0, std::fabs(a), std::fabs(e)});
    return std::fabs(a - e) <= std::max(absTolerance, 1e-5 * scale);
}

}  // namespace

bool isIdentifier(std::string_view s) {
    // The casts matter because the character tests are undefined for negative char values, which
    // bytes outside ASCII can have.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Writes the steps back in the form that parseFieldSteps reads: items, index 2 and name give
// items[2].name.
std::string FieldTarget::fieldText() const {
    std::string s;
    for (const FieldStep& st : steps) {
        if (st.index >= 0)
            s += "[" + std::to_string(st.index) + "]";
        else
            s += (s.empty() ? "" : ".") + st.name;
    }
    return s;
}

// Reads names joined by dots, each followed by any number of indexes. items[2].name becomes a name
// step items, an index step 2 and a name step name, where index -1 marks a name. On success the
// first step is a name, which resolve and navigate rely on. On failure out may hold the steps read
// so far.
bool parseFieldSteps(std::string_view text, std::vector<FieldStep>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
        error = "bad field '" + std::string(text) + "': " + why;
        return false;
    };
    if (text.empty()) return fail("a field name is missing");
    while (true) {
        std::size_t start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        std::string_view name = text.substr(start, i - start);
        // The scan above also accepts a leading digit, so 2x is refused here, as is the empty name
        // left by a trailing or doubled dot.
        if (!isIdentifier(name))
            return fail("expected a field name at position " + std::to_string(start + 1));
        out.push_back({std::string(name), -1});
        while (i < text.size() && text[i] == '[') {
            std::size_t close = text.find(']', i);
            if (close == std::string_view::npos) return fail("'[' without ']'");
            std::string_view digits = text.substr(i + 1, close - i - 1);
            // Nine digits at most keep the number within a 32-bit int, so atoi cannot overflow; a
            // minus sign is refused as a non-digit.
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                return fail("an index must be a number, got [" + std::string(digits) + "]");
            out.push_back({"", std::atoi(std::string(digits).c_str())});
            i = close + 1;
        }
        if (i == text.size()) return true;
        if (text[i] != '.') return fail(std::string("unexpected '") + text[i] + "'");
        ++i;
    }
}

bool parseFieldTarget(std::string_view text, FieldTarget& out, std::string& error) {
    out = {};
    std::string_view rest = text;
    // The last colon is the separator, because an @ object path may hold colons itself:
    // @/Hub:Shop.button:Image.color splits into the object @/Hub:Shop.button and the field
    // Image.color.
    if (std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        out.object = std::string(text.substr(0, colon));
        if (!checkObjectPath(out.object, error)) return false;
        rest = text.substr(colon + 1);
    }
    std::size_t dot = rest.find('.');
    std::string_view cls = rest.substr(0, dot);
    // Only the first dot ends the class name; later dots belong to the field steps.
    if (dot == std::string_view::npos || !isIdentifier(cls)) {
        error = "expected Class.FIELD or OBJECTPATH:Class.FIELD, got '" + std::string(text) + "'";
        return false;
    }
    out.className = std::string(cls);
    return parseFieldSteps(rest.substr(dot + 1), out.steps, error);
}

bool checkObjectPath(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "an object path is missing";
        return false;
    }
    if (path.front() == '@') {
        FieldTarget t;
        // The parsed target is thrown away, as only the syntax matters here. Nested @ paths
        // recurse, each time on shorter text, so the check ends.
        return parseFieldTarget(path.substr(1), t, error);
    }
    if (path.find(':') != std::string_view::npos) {
        error = "'" + std::string(path) + "' is not an object path (':' names a component: OBJECTPATH:Class)";
        return false;
    }
    // One leading slash is dropped so that /A does not count as having an empty name; a lone /
    // still fails, because one empty part is left.
    std::string_view body = path.front() == '/' ? path.substr(1) : path;
    for (std::string_view part : splitPath(body))
        if (part.empty()) {
            error = "'" + std::string(path) + "' has an empty name in it";
            return false;
        }
    return true;
}

bool checkComponentPath(std::string_view path, std::string& error) {
    std::size_t colon = path.rfind(':');
    std::string_view cls = colon == std::string_view::npos ? path : path.substr(colon + 1);
    if (colon != std::string_view::npos && !checkObjectPath(path.substr(0, colon), error)) return false;
    if (!isIdentifier(cls)) {
        error = "expected a class name, got '" + std::string(cls) + "'";
        return false;
    }
    return true;
}

GameObject* findObject(std::string_view path, std::string& error) {
    if (!checkObjectPath(path, error)) return nullptr;
    if (path.front() == '@') {
        FieldTarget t;
        // The result can be ignored, since checkObjectPath has already parsed this same text with
        // success.
        parseFieldTarget(path.substr(1), t, error);
        FieldAccess field;
        if (!field.resolve(t, error)) return nullptr;
        return field.referencedObject(error);
    }
    if (path.front() == '/') return findAbsolute(path, error);
    if (GameObject* g = GameObject::find(path)) return g;
    std::vector<std::string_view> parts = splitPath(path);
    GameObject* found = nullptr;
    forEachObject([&](GameObject& g) {
        // The walk cannot stop early, so the test on found keeps the first match in scene order.
        // Inactive objects count here too.
        if (!found && g.name() == parts.back() && suffixMatches(g, parts)) found = &g;
    });
    if (!found) error = "no object named '" + std::string(path) + "'";
    return found;
}

// Matches the exact type name, so asking for a base class does not return components of derived
// classes. Components on inactive objects are included.
std::vector<Component*> componentsOfClass(std::string_view className) {
    std::vector<Component*> out;
    forEachObject([&](GameObject& g) {
        for (const auto& c : g.components())
            if (!c->isDestroyed() && className == c->typeName()) out.push_back(c.get());
    });
    return out;
}

// With an object path this returns the first component of the class on that object. With a bare
// class name the answer must be unique, and several candidates are an error that lists where they
// are.
Component* findComponent(std::string_view path, std::string& error) {
    if (!checkComponentPath(path, error)) return nullptr;
    std::size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view cls = path.substr(colon + 1);
        GameObject* g = findObject(path.substr(0, colon), error);
        if (!g) return nullptr;
        std::vector<std::string> names;
        for (const auto& c : g->components()) {
            if (c->isDestroyed()) continue;
            if (cls == c->typeName()) return c.get();
            names.emplace_back(c->typeName());
        }
        error =
            g->transform().path() + " has no " + std::string(cls) + " (components: " + joinNames(names) + ")";
        return nullptr;
    }
    std::vector<Component*> all = componentsOfClass(path);
    std::vector<Component*> live;
    for (Component* c : all)
        if (c->gameObject().activeInHierarchy()) live.push_back(c);
    // Components on active objects shut out the inactive ones: one active and three inactive give
    // the active one, while two active are ambiguous. Inactive ones are considered only when none
    // is active.
    const std::vector<Component*>& pool = live.empty() ? all : live;
    if (pool.size() == 1) return pool.front();
    if (pool.empty()) {
        error = classNotFound(path);
        return nullptr;
    }
    std::vector<std::string> where;
    for (Component* c : pool) where.push_back(c->gameObject().transform().path());
    error = std::to_string(pool.size()) +
            (live.empty() ? " components of class " : " live components of class ") + std::string(path) +
            " (on " + joinNames(where) + "): name one as OBJECTPATH:" + std::string(path);
    return nullptr;
}

// Looks for a static first, but only when no object is named, and then for a field of a component
// found in the scenes. The value pointer leads straight into that static or component, so a
// resolved access must not be used after its component has gone. Steps beyond the first are not
// checked here but in navigate.
bool FieldAccess::resolve(const FieldTarget& target, std::string& error) {
    target_ = target;
    component_ = nullptr;
    value_ = nullptr;
    type_ = nullptr;
    const std::string& top = target.steps.at(0).name;
    const ClassInfo* info = ClassInfo::find(target.className);
    std::vector<std::string> staticNames;
    if (info && target.object.empty() && !info->statics.empty()) {
        FieldLookup lookup(top);
        info->visitStatics(lookup);
        if (lookup.value) {
            value_ = lookup.value;
            type_ = lookup.type;
            return true;
        }
        staticNames = lookup.names;
        // A class that has statics but is no component ends here. A component class goes on to its
        // instance fields, and its static names are kept for the error text.
        if (!ComponentRegistry::has(target.className)) {
            error =
                target.className + " has no static '" + top + "' (statics: " + joinNames(staticNames) + ")";
            return false;
        }
    }
    std::string path = target.object.empty() ? target.className : target.object + ":" + target.className;
    component_ = findComponent(path, error);
    std::string statics = staticNames.empty() ? "" : "; statics: " + joinNames(staticNames);
    if (!component_) {
        if (!statics.empty())
            error += " (and " + target.className + " has no static '" + top + "'" + statics + ")";
        return false;
    }
    FieldLookup lookup(top);
    component_->fields(lookup);
    if (!lookup.value) {
        error = target.className + " has no field '" + top + "' (fields: " + joinNames(lookup.names) +
                statics + ")";
        component_ = nullptr;
        return false;
    }
    value_ = lookup.value;
    type_ = lookup.type;
    return true;
}

std::string FieldAccess::describe() const {
    std::string s = target_.object.empty() ? "" : target_.object + ":";
    return s + target_.className + "." + target_.fieldText();
}

// Starts at step 1 because value_ already stands for step 0. node ends up pointing into root, so
// root must outlive it, and at grows along the way so that an error names the exact place that
// failed.
bool FieldAccess::navigate(Json& root, Json*& node, std::string& error) const {
    node = &root;
    std::string at = target_.className + "." + target_.steps[0].name;
    for (std::size_t i = 1; i < target_.steps.size(); ++i) {
        const FieldStep& st = target_.steps[i];
        if (st.index >= 0) {
            if (!node->is_array()) {
                error = at + " is not an array (it holds " + showValue(*node) + ")";
                return false;
            }
            if (static_cast<std::size_t>(st.index) >= node->size()) {
                error = at + "[" + std::to_string(st.index) + "]: index out of range (" +
                        std::to_string(node->size()) + " elements)";
                return false;
            }
            node = &(*node)[static_cast<std::size_t>(st.index)];
            at += "[" + std::to_string(st.index) + "]";
        } else {
            // An object with $id is a reference written as an id, so its keys are not fields to
            // step into.
            if (!node->is_object() || node->contains("$id")) {
                error = at + " is not a record (it holds " + showValue(*node) + ")";
                return false;
            }
            if (!node->contains(st.name)) {
                std::vector<std::string> keys;
                for (auto it = node->begin(); it != node->end(); ++it) keys.push_back(it.key());
                error = at + " has no field '" + st.name + "' (fields: " + joinNames(keys) + ")";
                return false;
            }
            node = &(*node)[st.name];
            at += "." + st.name;
        }
    }
    return true;
}

bool FieldAccess::get(Json& out, std::string& error, WriteContext::Mode mode) const {
    if (!value_) {
        error = "the field is not resolved";
        return false;
    }
    WriteContext ctx{mode};
    Json whole;
    type_->write(value_, whole, ctx);
    Json* node = nullptr;
    if (!navigate(whole, node, error)) return false;
    // Moving is fine because whole is a local copy; the field itself is untouched.
    out = std::move(*node);
    return true;
}

bool FieldAccess::set(const Json& value, std::string& error) const {
    if (!value_) {
        error = "the field is not resolved";
        return false;
    }
    // A snapshot with references as ids: reading it back restores the field exactly.
    WriteContext ids{WriteContext::Mode::Ids};
    Json snapshot;
    type_->write(value_, snapshot, ids);
    Json updated;
    if (target_.steps.size() == 1) {
        updated = value;
    } else {
        // The field is read back as a whole, so a deeper target is patched into a copy: setting
        // index 1 of [1, 2, 3] to 9 reads in [1, 9, 3]. A wrong step returns before the live field
        // is touched.
        updated = snapshot;
        Json* node = nullptr;
        if (!navigate(updated, node, error)) return false;
        *node = value;
    }
    ReadContext ctx;
    ctx.fieldPath.push_back(target_.className + "." + target_.steps[0].name);
    // This lets references in the new value be given as scene paths or templates.
    ctx.find = findRefTarget;
    try {
        type_->read(updated, value_, ctx);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // A read that throws may already have changed part of the field, so the snapshot is read back.
    // The call still returns false with the first error, and a second failure is added to it.
    try {
        ReadContext restore;
        type_->read(snapshot, value_, restore);
    } catch (const std::exception& e) {
        error += std::string(" (and restoring the previous value failed: ") + e.what() + ")";
    }
    return false;
}

GameObject* FieldAccess::referencedObject(std::string& error) const {
    Json j;
    if (!get(j, error, WriteContext::Mode::Ids)) return nullptr;
    if (j.is_null()) {
        error = describe() + " is empty (null)";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("$id")) {
        error = describe() + " is not a reference (it holds " + showValue(j) + ")";
        return nullptr;
    }
    ObjectId id{j["$id"][0].get<std::uint32_t>(), j["$id"][1].get<std::uint32_t>()};
    Object* o = ObjectRegistry::lookup(id);
    // A reference to a component yields the object that carries it. A null lookup fails both casts
    // and ends in the message below.
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    error = describe() + " refers to an object that is gone";
    return nullptr;
}

Object* findRefTarget(const RefTarget& t) {
    if (!t.templ.empty()) {
        for (const auto& scene : Engine::current().scenes())
            if (GameObject* tp = scene->findTemplate(t.templ)) {
                if (t.path.empty()) return tp;
                Transform* inner = tp->transform().find(t.path);
                return inner ? &inner->gameObject() : nullptr;
            }
        return nullptr;
    }
    std::string error;
    return findObject(t.path, error);
}

bool parseValue(std::string_view text, Json& out, std::string& error) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) {
        error = "a value is missing";
        return false;
    }
    char c = text.front();
    if (c == '"' || c == '[' || c == '{') {
        try {
            out = Json::parse(text);
            return true;
        } catch (const std::exception&) {
            error = "not a valid value: " + std::string(text) +
                    (c == '"' ? " (a string runs from \" to \", with \\\" inside)" : " (write it as JSON)");
            return false;
        }
    }
    try {
        // Bare numbers, true, false and null become JSON values, and other bare words become
        // strings: 12 is a number, Red is text, and "12" in quotes was taken as a string above.
        // Text that fails to parse falls through on purpose.
        out = Json::parse(text);
        if (out.is_primitive()) return true;
    } catch (const std::exception&) {
    }
    if (std::any_of(text.begin(), text.end(),
                    [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); })) {
        error = "write text with spaces in double quotes: " + std::string(text);
        return false;
    }
    out = std::string(text);  // an enum member, a path or other bare text
    return true;
}

// The order of the arguments matters: an expected record may name just some keys, and extra keys
// in actual are ignored. Arrays must agree in length and element by element.
bool valuesMatch(const Json& actual, const Json& expected) {
    if (actual.is_number() && expected.is_number())
        return numbersClose(actual.get<double>(), expected.get<double>());
    if (actual.is_array() && expected.is_string()) {
        Json colour;
        if (!hexColour(expected.get<std::string>(), colour) || actual.size() != colour.size()) return false;
        for (std::size_t i = 0; i < colour.size(); ++i)
            if (!actual[i].is_number() ||
                !numbersClose(actual[i].get<double>(), colour[i].get<double>(), 0.5 / 255.0))
                return false;
        return true;
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < actual.size(); ++i)
            if (!valuesMatch(actual[i], expected[i])) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !valuesMatch(actual[it.key()], it.value())) return false;
        return true;
    }
    // Values of different kinds are compared exactly, so the string "1" does not match the number
    // 1.
    return actual == expected;
}

std::string showValue(const Json& v) {
    // Only floats are shortened; integers, booleans, null and quoted strings go through dump at
    // the end.
    if (v.is_number_float()) return formatNumber(v.get<double>());
    if (v.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + showValue(v[i]);
        return s + "]";
    }
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + showValue(it.value());
            first = false;
        }
        return s + "}";
    }
    return v.dump();
}

}  // namespace ovalune
