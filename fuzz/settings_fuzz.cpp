// settings_fuzz: any bytes as settings.json. The store loads them or moves the file aside whole and
// starts empty; what it loaded it saves, and that file loads back to a store that saves the same bytes.
#include <cstdint>

#include "engine/io/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

using namespace ovalune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::filesystem::path dir = fuzz::scratchDir() / "settings";
    fuzz::emptyDir(dir);
    const std::filesystem::path file = dir / "settings.json";
    fuzz::writeFile(file, fuzz::asText(data, size));

    SettingsStore store(file);
    store.load();
    const bool accepted = std::filesystem::exists(file);  // a damaged file is moved aside
    fuzz::require(!store.dirty(), "loading changes nothing");
    if (!accepted) {
        fuzz::require(fuzz::movedAside(dir, "settings.json.damaged-") == fuzz::asText(data, size),
                      "a refused file is kept whole");
        fuzz::require(!store.hasKey("") && store.typeOf("x") == SettingsStore::Type::None, "a damaged file gives an empty store");
        return 0;
    }

    // Round trip: the loaded entries, saved and loaded again, save to the very same text.
    store.setInt("fuzz.marker", 1);  // makes the store dirty, so save() writes
    fuzz::require(store.save(), "a loaded store saves");
    const std::string first = fuzz::readFile(file);
    SettingsStore again(file);
    again.load();
    fuzz::require(std::filesystem::exists(file), "a saved store is never damaged");
    fuzz::require(again.getInt("fuzz.marker") == 1, "the saved entry reads back");
    again.setInt("fuzz.marker", 2);
    again.setInt("fuzz.marker", 1);
    fuzz::require(again.save(), "the reloaded store saves");
    fuzz::require(fuzz::readFile(file) == first, "a saved store loads back to the same entries");
    return 0;
}
