/*
 * Turns content JSON into field values and back, and builds the error text that says where a bad
 * value sits. JsonFieldReader looks up each visited field, pushes its name on the context's path
 * and calls the type's codec, which stores the value or throws through fail() with that path in
 * front. finish() must follow the visit, since only then are all known names collected to tell an
 * unknown key. References go through readRef(), which resolves them at once or hands them to the
 * caller's `defer`.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ovalune {

// An index joins without a dot: "levels", "[0]" and "lvlType" give "levels[0].lvlType". Parts must
// not be empty, because front() is read.
std::string ReadContext::fieldPathString() const {
    std::string s;
    for (const std::string& p : fieldPath) {
        if (!s.empty() && p.front() != '[') s += '.';
        s += p;
    }
    return s;
}

namespace {
// With `where` "f: /A: B" and the field "hp", the result is "f: /A: B.hp: message".
std::string prefixed(const ReadContext& ctx, const std::string& message) {
    std::string prefix = ctx.where;
    std::string field = ctx.fieldPathString();
    if (!field.empty()) prefix += (prefix.empty() ? "" : ".") + field;
    return prefix.empty() ? message : prefix + ": " + message;
}
}  // namespace

void ReadContext::fail(const std::string& message) const { throw ContentError(prefixed(*this, message)); }

void ReadContext::skip(const std::string& message) const {
    // fail() throws, so the call below never meets an unset function.
    if (!report) fail(message);
    report(prefixed(*this, message));
}

namespace {
std::string shortDump(const Json& j) {
    std::string s = j.dump();
    // 57 characters and three dots keep the cut text at 60.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}
}  // namespace

void failType(const Json& j, ReadContext& ctx, const char* expected) {
    ctx.fail(std::string("expected ") + expected + ", got " + shortDump(j));
}

void skipEnumMember(const Json& j, ReadContext& ctx, const EnumInfo& info) {
    std::string message = "expected one of " + info.list() + ", got " + shortDump(j);
    // The suffix is added only when a reporter is set; otherwise skip() throws and no field is
    // kept.
    ctx.skip(ctx.report ? message + "; the field keeps its value" : message);
}

void FieldCodec<int>::read(const Json& j, int& v, ReadContext& ctx) {
    if (j.is_number_integer()) {
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) ctx.fail("integer out of range: " + j.dump());
        v = static_cast<int>(x);
        return;
    }
    if (j.is_number_unsigned()) {
        auto x = j.get<unsigned long long>();
        if (x > INT32_MAX) ctx.fail("integer out of range: " + j.dump());
        v = static_cast<int>(x);
        return;
    }
    // A float is refused even when it is whole, so 3.0 does not pass for 3.
    failType(j, ctx, "an integer");
}

void readFloats(const Json& j, float* out, int n, ReadContext& ctx, const char* expected) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) failType(j, ctx, expected);
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) failType(j, ctx, expected);
        out[i] = j[i].get<float>();
    }
}

void FieldCodec<Color>::read(const Json& j, Color& c, ReadContext& ctx) {
    const char* expected = "a colour [r, g, b(, a)] or \"#RRGGBB(AA)\"";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Each digit is checked first because strtol would read a bad pair as 0, or in part,
        // without an error.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](unsigned char ch) { return std::isxdigit(ch); });
        if (!ok) failType(j, ctx, expected);
        // Pair `i` starts at character 1 + 2i: in "#FF8000", byte(1) reads "80", which is 128 /
        // 255, about 0.5.
        auto byte = [&](int i) { return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0f; };
        c = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) failType(j, ctx, expected);
    // Alpha starts at 1 and readFloats() fills only the numbers given, so a three-number colour is
    // opaque.
    float v[4] = {0, 0, 0, 1};
    readFloats(j, v, static_cast<int>(j.size()), ctx, expected);
    c = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<glm::quat>::write(const glm::quat& q, Json& out, WriteContext&) {
    glm::vec3 e = Mathf::eulerAngles(q);
    out = Json::array({e.x, e.y, e.z});
}

void FieldCodec<glm::quat>::read(const Json& j, glm::quat& q, ReadContext& ctx) {
    // An object with further keys falls through to the Euler read, which fails with a message
    // naming both forms.
    if (j.is_object() && j.size() == 1 && j.contains("quat")) {
        float v[4];
        readFloats(j["quat"], v, 4, ctx, "{\"quat\": [x, y, z, w]}");
        // glm::quat's constructor takes w first, while the JSON holds it last.
        q = glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
        return;
    }
    float e[3];
    readFloats(j, e, 3, ctx, "Euler angles [x, y, z] in degrees or {\"quat\": [x, y, z, w]}");
    q = Mathf::euler({e[0], e[1], e[2]});
}

void ReadContext::readRef(const Json& j, std::function<bool(Object*)> assign, const char* typeName) {
    if (j.is_null()) {
        // Null needs no lookup, so it is assigned at once even when `defer` is set.
        assign(nullptr);
        return;
    }
    if (j.is_object() && j.contains("$id")) {
        // Instantiate: a reference into the copied tree goes to the copy, others stay.
        const Json& v = j["$id"];
        if (!v.is_array() || v.size() != 2) failType(j, *this, "an object id");
        ObjectId id{v[0].get<std::uint32_t>(), v[1].get<std::uint32_t>()};
        Object* target = nullptr;
        if (remap) {
            auto it = remap->find(packId(id));
            if (it != remap->end()) target = it->second;
        }
        // An id outside the copied tree resolves through the registry. A destroyed target gives
        // nullptr, which empties the field without an error.
        if (!target) target = ObjectRegistry::lookup(id);
        assign(target);
        return;
    }
    RefTarget t;
    if (j.is_string()) {
        t.path = j.get<std::string>();
    } else if (j.is_object() && j.contains("template") && j["template"].is_string() &&
               (j.size() == 1 || (j.size() == 2 && j.contains("path") && j["path"].is_string()))) {
        t.templ = j["template"].get<std::string>();
        if (j.contains("path")) t.path = j["path"].get<std::string>();
    } else {
        failType(j, *this, "a reference: null, \"/Object/Path\" or {\"template\": \"Name\"}");
    }
    t.typeName = typeName;
    // The context text is built now because the field path will have moved on by the time a
    // deferred assign runs.
    std::string field = fieldPathString();
    std::string context;
    context.reserve(where.size() + 1 + field.size());
    context += where;
    if (!where.empty() && !field.empty()) context += '.';
    context += field;
    if (defer) {
        // For a Ref field, `assign` holds a reference to the field itself, so the field must stay
        // at its address until the caller has run it.
        defer(std::move(t), std::move(assign), context);
        return;
    }
    if (!find) fail("references cannot be resolved here");
    Object* o = find(t);
    std::string shown = t.templ.empty() ? t.path : "template " + t.templ + (t.path.empty() ? "" : "/" + t.path);
    if (!o) fail("no object at '" + shown + "'");
    if (!assign(o)) fail("the object at '" + shown + "' has no " + typeName);
}

Json writeRefJson(Object* o, ObjectId id, WriteContext& ctx) {
    if (!o) return nullptr;
    // An id names a component itself, while the forms below name only the object that holds it.
    if (ctx.mode == WriteContext::Mode::Ids) return Json{{"$id", Json::array({id.slot, id.gen})}};
    GameObject* g = dynamic_cast<GameObject*>(o);
    // The cast is unchecked: an Object that is not a GameObject must be a Component.
    if (!g) g = &static_cast<Component*>(o)->gameObject();
    if (g->isTemplate()) {
        Transform* t = &g->transform();
        std::string inner;
        while (t->parent()) {
            // Built from the target upwards: Gun under Body in the template Tank gives
            // "/Body/Gun". The root's name is left out here and goes into "template".
            inner = "/" + t->gameObject().name() + inner;
            t = t->parent();
        }
        Json out{{"template", t->gameObject().name()}};
        if (!inner.empty()) out["path"] = inner.substr(1);
        return out;
    }
    return g->transform().path();
}

void JsonFieldReader::visit(const char* name, void* value, const FieldType& type) {
    if (known_.empty()) known_.reserve(8);  // one allocation for a typical class's fields
    // Recorded before the lookup, so that a field absent from the JSON still appears in the list
    // finish() prints.
    known_.emplace_back(name);
    auto it = obj_.find(name);
    // A missing key leaves the field at the value it already has.
    if (it == obj_.end()) return;
    ctx_.fieldPath.emplace_back(name);
    type.read(*it, value, ctx_);
    ctx_.fieldPath.pop_back();
}

void JsonFieldReader::finish(std::initializer_list<std::string_view> allowed) const {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string list;
        for (const auto& k : known_) list += (list.empty() ? "" : ", ") + k;
        ctx_.fail("unknown field '" + key + "'" + (list.empty() ? " (this class has no fields)" : " (fields: " + list + ")"));
    }
}

// When two members share a value, the one declared first gives the name. The pointer is valid as
// long as this EnumInfo.
const std::string* EnumInfo::nameOf(int v) const {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == v) return &names[i];
    return nullptr;
}

const int* EnumInfo::valueOf(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &values[i];
    return nullptr;
}

std::string EnumInfo::list() const {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Numbers members as C++ does, each without "=" taking one more than the member before: "A, B = 5,
// C" gives 0, 5 and 6.
EnumInfo parseEnumInfo(const char* text) {
    EnumInfo info;
    std::string_view s(text);
    int next = 0;
    auto trim = [](std::string_view v) {
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
        return v;
    };
    while (!s.empty()) {
        std::size_t comma = s.find(',');
        // For the last item `comma` is npos, which makes substr() take all that is left.
        std::string_view item = trim(s.substr(0, comma));
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
        // A trailing comma or blank item must not become a member or use up a number.
        if (item.empty()) continue;
        std::size_t eq = item.find('=');
        if (eq != std::string_view::npos) {
            next = std::atoi(std::string(trim(item.substr(eq + 1))).c_str());
            item = trim(item.substr(0, eq));
        }
        info.names.emplace_back(item);
        info.values.push_back(next++);
    }
    return info;
}

}  // namespace ovalune
