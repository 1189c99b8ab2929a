// Assets: named, shared resources that content refers to by name (sprites, clips, materials,
// meshes, animator controllers...), loaded on first use from the content's asset manifests.
//
// Manifests are the JSON files in content/assets/; each holds sections by asset kind:
//   { "sprites": { "cake": { "texture": "art/cake.png", "pixelsPerUnit": 100 } },
//     "audio":   { "LevelUp": { "generate": "chime", "length": 1.2 } } }
// A kind registers its loader with OVALUNE_REGISTER_ASSET(Class); Class::kAssetKind names its section.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace ovalune {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

class Assets {
public:
    /// Builds an asset from its manifest entry; throws ContentError (with the reason) when it cannot.
    using Loader = std::shared_ptr<Asset> (*)(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    static void registerKind(std::string kind, Loader loader);

    /// The named asset of kind T::kAssetKind, loaded on first use; nullptr (with one log line
    /// per name) when it is missing or broken.
    template <class T>
    static std::shared_ptr<T> get(std::string_view name) {
        return std::dynamic_pointer_cast<T>(getAny(T::kAssetKind, name));
    }
    /// Adds an asset made in code (tests, generated content); replaces one of the same name.
    template <class T>
    static void add(std::shared_ptr<T> asset) {
        addAny(T::kAssetKind, std::move(asset));
    }
    /// True when the manifests define `name` in `kind` (without loading it).
    static bool defined(std::string_view kind, std::string_view name);

    static std::shared_ptr<Asset> getAny(std::string_view kind, std::string_view name);
    static void addAny(std::string_view kind, std::shared_ptr<Asset> asset);
    /// Forgets every loaded asset and re-reads the manifests on next use (a new engine does this).
    static void reset();
    /// A process-local handle for `asset` that fromLiveHandle turns back into it while it lives
    /// (instantiate copies asset fields this way, so run-time assets survive the copy).
    static std::uint64_t liveHandle(const std::shared_ptr<Asset>& asset);
    static std::shared_ptr<Asset> fromLiveHandle(std::uint64_t handle);

    template <class T>
    struct Registrar {
        Registrar() { Assets::registerKind(T::kAssetKind, &T::load); }
    };
};

#define OVALUNE_REGISTER_ASSET(Class) \
    static const ::ovalune::Assets::Registrar<Class> ovaluneAssetRegistrar_##Class;

template <class T>
concept AssetType = std::is_base_of_v<Asset, T> && requires { T::kAssetKind; };

/// Asset fields are written by name in content ("sprite": "cake"); null or "" is none. Copies of
/// objects (Ids mode) carry the asset itself as {"live": handle}, so run-time assets survive them.
template <AssetType T>
struct FieldCodec<std::shared_ptr<T>> {
    static void write(const std::shared_ptr<T>& a, Json& out, WriteContext& ctx) {
        // A copy of an object (Ids mode) keeps the very asset, also one made at run time.
        if (a && ctx.mode == WriteContext::Mode::Ids) out = Json{{"live", Assets::liveHandle(a)}};
        else out = a ? Json(a->name()) : Json(nullptr);
    }
    static void read(const Json& j, std::shared_ptr<T>& a, ReadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            a = nullptr;
            return;
        }
        if (j.is_object() && j.contains("live") && j["live"].is_number_unsigned()) {
            a = std::dynamic_pointer_cast<T>(Assets::fromLiveHandle(j["live"].get<std::uint64_t>()));
            return;
        }
        if (!j.is_string()) failType(j, ctx, (std::string("the name of a ") + T::kAssetKind + " asset").c_str());
        // A missing asset is logged by get(); the object works without it.
        a = Assets::get<T>(j.get<std::string>());
    }
    static const char* typeName() { return T::kAssetKind; }
};

}  // namespace ovalune
