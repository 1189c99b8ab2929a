// Reflection: the one list of fields per component (fields(Fields&)) and how each field type reads
// from and writes to content JSON. Content loading, instantiate, the scenario runner and dumps all
// go through it.
#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace ovalune {

using Json = nlohmann::json;

/// A content error: the message names the file, the object path and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where a reference in content points: resolved once every object of the file exists.
struct RefTarget {
    std::string path;      // "/A/B" in the scene being built, or a path inside a template
    std::string templ;     // template name, when the reference is {"template": "..."}
    const char* typeName = "Object";  // what the field holds, for error messages
};

class ReadContext {
public:
    /// Stack of names for error messages ("levels", "[0]", "lvlType").
    std::vector<std::string> fieldPath;
    /// Prefix of every error: "file: /Object/Path: Class".
    std::string where;

    [[noreturn]] void fail(const std::string& message) const;
    std::string fieldPathString() const;

    /// Where a bad value can be skipped without harm (a member name an enum does not have), it
    /// goes here with the same prefix as fail() and the field keeps its value; unset, it fails.
    /// Content loading logs it, so one mistyped name does not cost the whole file.
    std::function<void(const std::string& message)> report;
    /// fail(), or report() and carry on when a reporter is set.
    void skip(const std::string& message) const;

    /// How references are found. `find` maps a target to an object (nullptr: missing). When
    /// `defer` is set, references are collected and assigned later by the caller through it.
    std::function<Object*(const RefTarget&)> find;
    std::function<void(RefTarget, std::function<bool(Object*)> assign, std::string context)> defer;
    /// Instantiate: ids inside the copied tree map to their copies; other ids stay as they are.
    const std::unordered_map<std::uint64_t, Object*>* remap = nullptr;

    /// Reads a reference spec and hands the target (possibly nullptr) to `assign`, now or later.
    void readRef(const Json& j, std::function<bool(Object*)> assign, const char* typeName);
};

class WriteContext {
public:
    /// Ids: references as raw ids (instantiate); Paths: as hierarchy paths (dumps, the runner).
    enum class Mode { Paths, Ids } mode = Mode::Paths;
};

inline std::uint64_t packId(ObjectId id) { return (std::uint64_t(id.slot) << 32) | id.gen; }

/// How one field type converts. Specialise FieldCodec<T> (static write/read/typeName) for new types.
struct FieldType {
    void (*write)(const void* value, Json& out, WriteContext& ctx);
    void (*read)(const Json& in, void* value, ReadContext& ctx);
    const char* (*typeName)();
    /// A copy of the value, and putting a copy back: how statics return to their initial values.
    /// Both are null for a type that cannot be copied.
    std::shared_ptr<void> (*copy)(const void* value);
    void (*assign)(void* value, const void* from);
};

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
const FieldType& fieldTypeOf() {
    using Copy = std::shared_ptr<void> (*)(const void*);
    using Assign = void (*)(void*, const void*);
    static constexpr bool copyable = std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>;
    static const FieldType t{
        [](const void* v, Json& out, WriteContext& ctx) { FieldCodec<T>::write(*static_cast<const T*>(v), out, ctx); },
        [](const Json& in, void* v, ReadContext& ctx) { FieldCodec<T>::read(in, *static_cast<T*>(v), ctx); },
        [] { return FieldCodec<T>::typeName(); },
        copyable ? Copy([](const void* v) -> std::shared_ptr<void> {
            if constexpr (copyable) return std::make_shared<T>(*static_cast<const T*>(v));
            else return nullptr;
        })
                 : nullptr,
        copyable ? Assign([](void* v, const void* from) {
            if constexpr (copyable) *static_cast<T*>(v) = *static_cast<const T*>(from);
        })
                 : nullptr};
    return t;
}

/// The visitor a component's fields(Fields&) calls once per field: f("name", member).
class Fields {
public:
    virtual ~Fields() = default;
    template <class T>
    void operator()(const char* name, T& value) {
        visit(name, &value, fieldTypeOf<T>());
    }

protected:
    virtual void visit(const char* name, void* value, const FieldType& type) = 0;
};

/// Reads the fields present in a JSON object; unknown keys are content errors.
class JsonFieldReader final : public Fields {
public:
    JsonFieldReader(const Json& obj, ReadContext& ctx) : obj_(obj), ctx_(ctx) {}
    /// Call after visiting: fails on keys that matched no field (except those in `allowed`).
    void finish(std::initializer_list<std::string_view> allowed = {}) const;

protected:
    void visit(const char* name, void* value, const FieldType& type) override;

private:
    const Json& obj_;
    ReadContext& ctx_;
    std::vector<std::string> known_;
};

/// Writes every field into a JSON object.
class JsonFieldWriter final : public Fields {
public:
    JsonFieldWriter(Json& obj, WriteContext& ctx) : obj_(obj), ctx_(ctx) {}

protected:
    void visit(const char* name, void* value, const FieldType& type) override {
        type.write(value, obj_[name], ctx_);
    }

private:
    Json& obj_;
    WriteContext& ctx_;
};

/// Finds one field by name.
class FieldLookup final : public Fields {
public:
    explicit FieldLookup(std::string_view name) : name_(name) {}
    void* value = nullptr;
    const FieldType* type = nullptr;
    std::vector<std::string> names;  // every field seen, for "did you mean" messages

protected:
    void visit(const char* name, void* v, const FieldType& t) override {
        names.emplace_back(name);
        if (!value && name_ == name) value = v, type = &t;
    }

private:
    std::string_view name_;
};

/// All fields of a component (or record) as JSON.
template <class T>
Json fieldsToJson(T& obj, WriteContext::Mode mode = WriteContext::Mode::Paths) {
    Json j = Json::object();
    WriteContext ctx{mode};
    JsonFieldWriter w(j, ctx);
    obj.fields(w);
    return j;
}

// ---- enums by member name ----

struct EnumInfo {
    std::vector<std::string> names;
    std::vector<int> values;
    const std::string* nameOf(int v) const;
    const int* valueOf(std::string_view name) const;
    std::string list() const;
};
EnumInfo parseEnumInfo(const char* text);

/// Declares `enum class Name : int { ... }` together with its member names for content.
#define OVALUNE_ENUM(Name, ...)                                         \
    enum class Name : int { __VA_ARGS__ };                              \
    inline const ::ovalune::EnumInfo& ovaluneEnumInfo(Name*) {          \
        static const ::ovalune::EnumInfo info = ::ovalune::parseEnumInfo(#__VA_ARGS__); \
        return info;                                                    \
    }

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E* e) { ovaluneEnumInfo(e); };

template <class E>
const EnumInfo& enumInfo() {
    return ovaluneEnumInfo(static_cast<E*>(nullptr));
}
template <ReflectedEnum E>
std::string enumName(E v) {
    const std::string* n = enumInfo<E>().nameOf(static_cast<int>(v));
    return n ? *n : std::to_string(static_cast<int>(v));
}

// ---- codecs ----

void failType(const Json& j, ReadContext& ctx, const char* expected);
/// A member name the enum does not have: skipped when the context reports, else a failure.
void skipEnumMember(const Json& j, ReadContext& ctx, const EnumInfo& info);

template <>
struct FieldCodec<bool> {
    static void write(bool v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) failType(j, ctx, "true or false");
        v = j.get<bool>();
    }
    static const char* typeName() { return "bool"; }
};

template <>
struct FieldCodec<int> {
    static void write(int v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, int& v, ReadContext& ctx);
    static const char* typeName() { return "int"; }
};

template <>
struct FieldCodec<float> {
    static void write(float v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, float& v, ReadContext& ctx) {
        if (!j.is_number()) failType(j, ctx, "a number");
        v = j.get<float>();
    }
    static const char* typeName() { return "float"; }
};

template <>
struct FieldCodec<double> {
    static void write(double v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, double& v, ReadContext& ctx) {
        if (!j.is_number()) failType(j, ctx, "a number");
        v = j.get<double>();
    }
    static const char* typeName() { return "double"; }
};

template <>
struct FieldCodec<std::string> {
    static void write(const std::string& v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) failType(j, ctx, "a string");
        v = j.get<std::string>();
    }
    static const char* typeName() { return "string"; }
};

template <ReflectedEnum E>
struct FieldCodec<E> {
    static void write(E v, Json& out, WriteContext&) { out = enumName(v); }
    static void read(const Json& j, E& v, ReadContext& ctx) {
        const EnumInfo& info = enumInfo<E>();
        if (!j.is_string()) failType(j, ctx, ("one of " + info.list()).c_str());
        const int* value = info.valueOf(j.get<std::string>());
        if (!value) return skipEnumMember(j, ctx, info);
        v = static_cast<E>(*value);
    }
    static const char* typeName() { return "enum"; }
};

/// A slot the game fills with code: reads as null when empty and as "code" when filled; only null
/// can be written (it empties the slot).
template <class R, class... A>
struct FieldCodec<std::function<R(A...)>> {
    static void write(const std::function<R(A...)>& v, Json& out, WriteContext&) {
        out = v ? Json("code") : Json(nullptr);
    }
    static void read(const Json& j, std::function<R(A...)>& v, ReadContext& ctx) {
        if (!j.is_null()) failType(j, ctx, "null (a filled slot is code)");
        v = nullptr;
    }
    static const char* typeName() { return "callback"; }
};

/// Fixed-size float tuples: vectors, colours and quaternions.
void readFloats(const Json& j, float* out, int n, ReadContext& ctx, const char* expected);

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void write(const V& v, Json& out, WriteContext&) {
        out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
    }
    static void read(const Json& j, V& v, ReadContext& ctx) {
        static const std::string expected = "an array of " + std::to_string(N) + " numbers";
        readFloats(j, &v[0], N, ctx, expected.c_str());
    }
    static const char* typeName() { return "vector"; }
};

template <>
struct FieldCodec<Color> {
    static void write(const Color& c, Json& out, WriteContext&) { out = Json::array({c.r, c.g, c.b, c.a}); }
    /// [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB" / "#RRGGBBAA".
    static void read(const Json& j, Color& c, ReadContext& ctx);
    static const char* typeName() { return "colour"; }
};

template <>
struct FieldCodec<glm::quat> {
    /// Written as Euler angles in degrees.
    static void write(const glm::quat& q, Json& out, WriteContext&);
    /// [x, y, z] Euler angles in degrees, or {"quat": [x, y, z, w]}.
    static void read(const Json& j, glm::quat& q, ReadContext& ctx);
    static const char* typeName() { return "rotation"; }
};

/// Nested records: any type with a `void fields(Fields&)` member, as a JSON object.
template <class T>
concept FieldRecord = !std::is_base_of_v<Component, T> && requires(T& t, Fields& f) { t.fields(f); };

template <FieldRecord T>
struct FieldCodec<T> {
    static void write(const T& v, Json& out, WriteContext& ctx) {
        out = Json::object();
        JsonFieldWriter w(out, ctx);
        const_cast<T&>(v).fields(w);
    }
    static void read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) failType(j, ctx, "an object");
        JsonFieldReader r(j, ctx);
        v.fields(r);
        r.finish();
    }
    static const char* typeName() { return "record"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void write(const std::vector<T>& v, Json& out, WriteContext& ctx) {
        out = Json::array();
        for (const T& e : v) {
            Json je;
            FieldCodec<T>::write(e, je, ctx);
            out.push_back(std::move(je));
        }
    }
    static void read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) failType(j, ctx, "an array");
        // Resize first: deferred references keep pointers into the elements.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
            FieldCodec<T>::read(j[i], v[i], ctx);
            ctx.fieldPath.pop_back();
        }
    }
    static const char* typeName() { return "array"; }
};

/// References: null, "/Path/In/Scene", {"template": "Name"} or {"template": "Name", "path": "Child"}.
/// A component reference names the object; the component is that object's first of the type.
template <class T>
struct FieldCodec<Ref<T>> {
    static void write(const Ref<T>& r, Json& out, WriteContext& ctx);
    static void read(const Json& j, Ref<T>& r, ReadContext& ctx) {
        ctx.readRef(
            j,
            [&r](Object* o) {
                if (!o) {
                    r = nullptr;
                    return true;
                }
                T* t = cast(o);
                r = t;
                return t != nullptr;
            },
            typeNameOf());
    }
    static T* cast(Object* o) {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto* g = dynamic_cast<GameObject*>(o)) return g->getComponent<T>();
            if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().getComponent<T>();
        } else if constexpr (std::is_same_v<T, GameObject>) {
            if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
        }
        return nullptr;
    }
    static const char* typeNameOf() {
        if constexpr (requires { T::kTypeName; }) return T::kTypeName;
        else return "Object";
    }
    static const char* typeName() { return "reference"; }
};

/// The JSON form of a reference for dumps and ids (shared by all Ref<T>).
Json writeRefJson(Object* o, ObjectId id, WriteContext& ctx);

template <class T>
void FieldCodec<Ref<T>>::write(const Ref<T>& r, Json& out, WriteContext& ctx) {
    out = writeRefJson(r.get(), r.id(), ctx);
}

}  // namespace ovalune
