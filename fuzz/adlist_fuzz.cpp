// adlist_fuzz: any bytes as the downloaded ad list, applied by the start scene's Reader to its ad
// hub as a finished download is, then one frame for the adapters it initialised. A document is
// applied, applied up to a missing attribute, or refused, and the identifier slots stay whole.
#include <cstdint>
#include <memory>

#include "ads/AdsSequence.h"
#include "ads/Reader.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"

using namespace ovalune;

namespace {

Engine& engine() {
    static std::unique_ptr<Engine> e = [] {
        fuzz::quietLog();
        Engine::Options o;
        o.dataDir = fuzz::scratchDir() / "data";
        o.contentDir = fuzz::scratchDir() / "content";
        // Offline: the Reader asks for nothing; the inputs stand in for what a server sent.
        o.configOverrides = {"net.reachability=none"};
        o.systems = engineSystems();
        auto engine = std::make_unique<Engine>(o);
        engine->addSceneBuilder("Start", [] {
            GameObject& go = GameObject::create("Ads");
            go.addComponent<AdsSequence>();
            go.addComponent<Reader>();
        });
        SceneManager::loadScene("Start");
        engine->step(1.0 / 60.0);  // loads at the end of this frame
        engine->step(1.0 / 60.0);  // starts at the beginning of the next
        return engine;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine& e = engine();
    fuzz::quietLog();
    Reader* reader = findObjectOfType<Reader>();
    fuzz::require(reader && AdsSequence::instance, "the start scene holds the Reader and its hub");
    reader->applyDocument(fuzz::asText(data, size));
    fuzz::require(reader->Adids.size() == Reader::kIdSlots, "every identifier slot is kept");
    e.step(1.0 / 60.0);
    return 0;
}
