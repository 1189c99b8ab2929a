/*
 * Finds shared assets by kind and name and builds them from their manifest entries when first
 * asked for. getAny looks among the loaded assets, then reads the manifests, picks the loader
 * registered for the kind and stores the result; a failure is logged once per key and gives null.
 * reset empties the store and the live handles but keeps the loaders, since the registrars add
 * those just once, during static initialization.
 */
#include "engine/core/Assets.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {

struct Store {
    bool manifestsRead = false;
    std::map<std::string, Json, std::less<>> defs;  // "kind/name" -> manifest entry
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded;
    std::set<std::string, std::less<>> reported;     // missing names already logged
};

Store& store() {
    static Store s;
    return s;
}

// Run-time handles of assets being copied with an object (see Assets::liveHandle).
std::map<std::uint64_t, std::weak_ptr<Asset>>& liveHandles() {
    static std::map<std::uint64_t, std::weak_ptr<Asset>> h;
    return h;
}

// A function-local static exists from the first call on, so registrars in other source files can
// add loaders during static initialization, whose order across files is not fixed.
std::map<std::string, Assets::Loader, std::less<>>& loaders() {
    static std::map<std::string, Assets::Loader, std::less<>> l;
    return l;
}

std::string key(std::string_view kind, std::string_view name) {
    return std::string(kind) + "/" + std::string(name);
}

std::filesystem::path contentDir() {
    return Engine::running() ? Engine::current().contentDir() : std::filesystem::path(OVALUNE_CONTENT_DIR);
}

void readManifests() {
    Store& s = store();
    if (s.manifestsRead) return;
    // Set before reading, so a missing directory is not looked for again until reset clears the
    // flag.
    s.manifestsRead = true;
    std::filesystem::path dir = contentDir() / "assets";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the result repeatable. Later files replace
    // earlier entries: if a.json and b.json both define sprites/cake, the one in b.json wins.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        try {
            std::ifstream in(f);
            Json doc = Json::parse(in);
            if (!doc.is_object()) throw std::runtime_error("expected an object of asset kinds");
            for (auto kind = doc.begin(); kind != doc.end(); ++kind) {
                if (!kind->is_object()) throw std::runtime_error("section '" + kind.key() + "' is not an object");
                for (auto a = kind->begin(); a != kind->end(); ++a) s.defs[key(kind.key(), a.key())] = *a;
            }
        } catch (const std::exception& e) {
            Log::write(f.string() + ": asset manifest skipped: " + e.what());
        }
    }
}

}  // namespace

OVALUNE_STATIC_RESET([] { Assets::reset(); });

void Assets::registerKind(std::string kind, Loader loader) { loaders()[std::move(kind)] = loader; }

void Assets::reset() {
    store() = Store{};
    liveHandles().clear();
}

bool Assets::defined(std::string_view kind, std::string_view name) {
    readManifests();
    return store().defs.count(key(kind, name)) > 0 || store().loaded.count(key(kind, name)) > 0;
}

std::shared_ptr<Asset> Assets::getAny(std::string_view kind, std::string_view name) {
    Store& s = store();
    std::string k = key(kind, name);
    if (auto it = s.loaded.find(k); it != s.loaded.end()) return it->second;
    readManifests();
    auto report = [&](const std::string& why) {
        if (s.reported.insert(k).second) Log::write("Missing " + std::string(kind) + " '" + std::string(name) + "': " + why);
        return nullptr;
    };
    auto def = s.defs.find(k);
    if (def == s.defs.end()) return report("no such entry in " + (contentDir() / "assets").string());
    auto loader = loaders().find(kind);
    if (loader == loaders().end()) return report("no loader for this kind of asset");
    try {
        std::shared_ptr<Asset> a = loader->second(std::string(name), def->second, contentDir());
        if (!a) return report("the loader returned nothing");
        a->setName(std::string(name));
        // Only a success is stored. After a failure the next request tries again, but the key in
        // reported keeps it from being logged twice.
        s.loaded[k] = a;
        return a;
    } catch (const std::exception& e) {
        return report(e.what());
    }
}

// The handle is the asset's address and the map holds a weak pointer, so something else must keep
// the asset alive until fromLiveHandle is called. If a new asset later gets the same address,
// registering it replaces the old entry. Above 4096 entries the expired ones are dropped; those
// still alive stay.
std::uint64_t Assets::liveHandle(const std::shared_ptr<Asset>& asset) {
    auto& h = liveHandles();
    if (h.size() > 4096) std::erase_if(h, [](const auto& e) { return e.second.expired(); });
    auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(asset.get()));
    h[key] = asset;
    return key;
}

std::shared_ptr<Asset> Assets::fromLiveHandle(std::uint64_t handle) {
    auto& h = liveHandles();
    auto it = h.find(handle);
    return it == h.end() ? nullptr : it->second.lock();
}

void Assets::addAny(std::string_view kind, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    store().loaded[key(kind, asset->name())] = std::move(asset);
}

}  // namespace ovalune
