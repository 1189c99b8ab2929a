// BenchEngine: the engine every benchmark runs on.
#include <filesystem>

#include "bench/BenchSupport.h"
#include "engine/EngineSystems.h"
#include "engine/core/Log.h"

namespace ovalune::bench {

std::unique_ptr<Engine> makeBenchEngine() {
    Log::setEcho(false);
    Log::clear();
    Engine::Options o;
    o.contentDir = std::filesystem::temp_directory_path() / "ovalune-bench-no-content";
    o.seed = 1;
    o.systems = engineSystems();
    return std::make_unique<Engine>(o);
}

}  // namespace ovalune::bench
