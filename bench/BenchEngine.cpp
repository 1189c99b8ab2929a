// BenchEngine: the engine every benchmark runs on.
#include <filesystem>

#include "bench/BenchSupport.h"
#include "engine/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"

namespace ovalune::bench {

// Builds the benchmark engines with a fixed seed, no log echo and a cleared log, so that runs are
// comparable; the variants differ in content folder and stored settings.
std::unique_ptr<Engine> makeBenchEngine() {
    Log::setEcho(false);
    Log::clear();
    Engine::Options o;
    o.contentDir = std::filesystem::temp_directory_path() / "ovalune-bench-no-content";
    o.seed = 1;
    o.systems = engineSystems();
    return std::make_unique<Engine>(o);
}

std::unique_ptr<Engine> makeContentEngine() {
    Log::setEcho(false);
    Log::clear();
    Engine::Options o;
    // The first parent_path() drops the file name and the second drops bench, leaving the source
    // root; moving this file to another depth breaks the path.
    o.contentDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    o.seed = 1;
    o.systems = engineSystems();
    return std::make_unique<Engine>(o);
}

std::unique_ptr<Engine> makeLevelEngine(int level) {
    auto engine = makeContentEngine();
    // Stored before the caller loads a scene, so the scene finds them.
    engine->settings().setInt("Policy", 2);
    engine->settings().setInt("Tutorial", 1);
    engine->settings().setInt("CurrentLevel", level);
    return engine;
}

}  // namespace ovalune::bench
