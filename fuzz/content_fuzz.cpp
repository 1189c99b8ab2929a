// content_fuzz: a scene file and the files it may include, cut from one input at lines "----":
// the scene (in memory, so its includes are relative to the content folder), then a.json,
// rooms/b.json and rooms/c.json in the content folder. Each input is built the way the game loads a
// scene, held back before it wakes: it is built or refused with one log line naming the file.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"

using namespace ovalune;

namespace {

const char* const kIncluded[] = {"a.json", "rooms/b.json", "rooms/c.json"};

std::vector<std::string_view> parts(std::string_view input) {
    std::vector<std::string_view> out;
    constexpr std::string_view kCut = "\n----\n";
    for (;;) {
        std::size_t at = input.find(kCut);
        out.push_back(input.substr(0, at));
        if (at == std::string_view::npos || out.size() == 1 + std::size(kIncluded)) break;
        input.remove_prefix(at + kCut.size());
    }
    return out;
}

Engine& engine() {
    static std::unique_ptr<Engine> e = [] {
        fuzz::quietLog();
        Engine::Options o;
        o.dataDir = fuzz::scratchDir() / "data";
        o.contentDir = fuzz::scratchDir() / "content";
        std::filesystem::create_directories(o.contentDir);
        return std::make_unique<Engine>(o);
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& e = engine();
    fuzz::quietLog();
    const std::filesystem::path content = fuzz::scratchDir() / "content";
    fuzz::emptyDir(content);
    std::vector<std::string_view> files = parts(fuzz::asText(data, size));
    for (std::size_t i = 1; i < files.size(); ++i) fuzz::writeFile(content / kIncluded[i - 1], files[i]);

    e.addSceneSource("Fuzz", std::string(files[0]));
    AsyncOperation op = SceneManager::loadSceneAsync("Fuzz");
    op.setAllowSceneActivation(false);  // built, not woken: the loader is under test, not every component
    e.step(1.0 / 60.0);
    if (op.failed()) {
        const auto& lines = Log::lines();
        auto refusal = [](const std::string& l) { return l.rfind("Scene 'Fuzz' was not loaded: ", 0) == 0; };
        fuzz::require(std::count_if(lines.begin(), lines.end(), refusal) == 1, "a refused scene says so in one line");
        // The file at fault is named, or the one including it (its label carries the chain).
        const std::string& line = *std::find_if(lines.begin(), lines.end(), refusal);
        fuzz::require(line.find("Fuzz (in memory)") != std::string::npos, "the refusal names the file");
    } else {
        fuzz::require(op.progress() >= 0.9f, "a scene that built waits for its activation");
    }
    // The next input's request replaces this held load, which frees its objects.
    return 0;
}
