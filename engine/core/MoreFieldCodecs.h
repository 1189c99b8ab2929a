// MoreFieldCodecs: field codecs for the less common member types - optional values, records held
// by shared_ptr, unique_ptr or weak_ptr, string-keyed maps, 64-bit counters and raw component
// pointers of statics - so that every member a class lists in fields() reads and writes as JSON.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// Absent reads and writes as null.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void write(const std::optional<T>& v, Json& out, WriteContext& ctx) {
        if (!v) {
            out = nullptr;
            return;
        }
        FieldCodec<T>::write(*v, out, ctx);
    }
    static void read(const Json& j, std::optional<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        T value{};
        FieldCodec<T>::read(j, value, ctx);
        v = std::move(value);
    }
    static const char* typeName() { return FieldCodec<T>::typeName(); }
};

/// A record held by pointer (not an asset, which is written by name): null, or the record's
/// fields. Reading an object fills the record already there, so whoever else holds it sees the
/// change; a missing one is created when the type can be, otherwise the value does not fit.
template <class T>
concept PointerHeldRecord = FieldRecord<T> && !AssetType<T>;

namespace detail {
template <class T, class Ptr, class Make>
void readHeldRecord(const Json& j, Ptr& p, ReadContext& ctx, Make make) {
    if (j.is_null()) {
        p.reset();
        return;
    }
    if (!j.is_object()) failType(j, ctx, "an object or null");
    if (!p) {
        if constexpr (std::is_default_constructible_v<T>)
            p = make();
        else
            failType(j, ctx, "null (this object is made by its owner, so there is none to fill yet)");
    }
    FieldCodec<T>::read(j, *p, ctx);
}
}  // namespace detail

template <PointerHeldRecord T>
struct FieldCodec<std::shared_ptr<T>> {
    static void write(const std::shared_ptr<T>& p, Json& out, WriteContext& ctx) {
        if (p)
            FieldCodec<T>::write(*p, out, ctx);
        else
            out = nullptr;
    }
    static void read(const Json& j, std::shared_ptr<T>& p, ReadContext& ctx) {
        detail::readHeldRecord<T>(j, p, ctx, [] {
            if constexpr (std::is_default_constructible_v<T>) return std::make_shared<T>();
            else return std::shared_ptr<T>();
        });
    }
    static const char* typeName() { return "record"; }
};

template <PointerHeldRecord T>
struct FieldCodec<std::unique_ptr<T>> {
    static void write(const std::unique_ptr<T>& p, Json& out, WriteContext& ctx) {
        if (p)
            FieldCodec<T>::write(*p, out, ctx);
        else
            out = nullptr;
    }
    static void read(const Json& j, std::unique_ptr<T>& p, ReadContext& ctx) {
        // An owned part its owner makes itself (an adapter of the ad hub) stays for the owner's life.
        if constexpr (!std::is_default_constructible_v<T>)
            if (j.is_null() && p) failType(j, ctx, "an object (this part is made and kept by its owner)");
        detail::readHeldRecord<T>(j, p, ctx, [] {
            if constexpr (std::is_default_constructible_v<T>) return std::make_unique<T>();
            else return std::unique_ptr<T>();
        });
    }
    static const char* typeName() { return "record"; }
};

/// A record watched without owning it: null once it is gone; a value fills the live record.
template <PointerHeldRecord T>
struct FieldCodec<std::weak_ptr<T>> {
    static void write(const std::weak_ptr<T>& w, Json& out, WriteContext& ctx) {
        FieldCodec<std::shared_ptr<T>>::write(w.lock(), out, ctx);
    }
    static void read(const Json& j, std::weak_ptr<T>& w, ReadContext& ctx) {
        if (j.is_null()) {
            w.reset();
            return;
        }
        std::shared_ptr<T> p = w.lock();
        if (!p) failType(j, ctx, "null (nothing is watched, and a watcher cannot make one)");
        FieldCodec<std::shared_ptr<T>>::read(j, p, ctx);
    }
    static const char* typeName() { return "record"; }
};

/// Text keys in key order.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static void write(const std::map<std::string, T>& m, Json& out, WriteContext& ctx) {
        out = Json::object();
        for (const auto& [k, v] : m) FieldCodec<T>::write(v, out[k], ctx);
    }
    static void read(const Json& j, std::map<std::string, T>& m, ReadContext& ctx) {
        if (!j.is_object()) failType(j, ctx, "an object");
        std::map<std::string, T> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.fieldPath.push_back(it.key());
            FieldCodec<T>::read(it.value(), out[it.key()], ctx);
            ctx.fieldPath.pop_back();
        }
        m = std::move(out);
    }
    static const char* typeName() { return "map"; }
};

/// Ids and sequence numbers.
template <>
struct FieldCodec<std::uint64_t> {
    static void write(std::uint64_t v, Json& out, WriteContext&) { out = v; }
    static void read(const Json& j, std::uint64_t& v, ReadContext& ctx) {
        if (!j.is_number_unsigned()) failType(j, ctx, "a whole number of 0 or more");
        v = j.get<std::uint64_t>();
    }
    static const char* typeName() { return "uint64"; }
};

/// A raw component pointer, as the "one live instance" statics keep it (the class clears it when
/// its target goes): written and read as a reference.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<T*> {
    static void write(T* p, Json& out, WriteContext& ctx) {
        out = writeRefJson(p, p ? p->id() : ObjectId{}, ctx);
    }
    static void read(const Json& j, T*& p, ReadContext& ctx) {
        ctx.readRef(
            j,
            [&p](Object* o) {
                T* t = o ? FieldCodec<Ref<T>>::cast(o) : nullptr;
                if (o && !t) return false;
                p = t;
                return true;
            },
            T::kTypeName);
    }
    static const char* typeName() { return "reference"; }
};

}  // namespace ovalune
