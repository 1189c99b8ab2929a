// config_fuzz: any bytes as config.json, and as one --set override. A malformed file changes
// nothing; an accepted one sets only what it holds, and every key still reads.
#include <cstdint>

#include "engine/io/AppConfig.h"
#include "fuzz/FuzzSupport.h"

using namespace ovalune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view text = fuzz::asText(data, size);
    const std::filesystem::path dir = fuzz::scratchDir() / "config";
    fuzz::emptyDir(dir);
    const std::filesystem::path file = dir / "config.json";
    fuzz::writeFile(file, text);

    AppConfig config;
    config.loadFile(file);
    for (const AppConfig::KeyInfo& k : AppConfig::knownKeys()) {
        const std::string v = config.get(k.key);
        fuzz::require(config.has(k.key) || v == k.defaultValue, "a key the file does not set keeps its default");
    }
    fuzz::require(!std::filesystem::exists(file) || std::filesystem::file_size(file) == size, "the player's file is left as it is");

    AppConfig overridden;
    const bool applied = overridden.applyOverride(text);
    const auto eq = text.find('=');
    if (applied) {
        fuzz::require(eq != std::string_view::npos && eq > 0, "an override has a key");
        fuzz::require(overridden.get(text.substr(0, eq)) == text.substr(eq + 1), "an applied override reads back");
    }
    return 0;
}
