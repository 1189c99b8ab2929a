// SceneLoadBench: loading a 5,000-object content scene against parsing its JSON text, with peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace ovalune::bench {

// Three component kinds with the field types content uses most: numbers, text, vectors, references.
class BenchStats : public Behaviour {
    OVALUNE_COMPONENT(BenchStats)
public:
    // The keys match the ones objectJson writes under "fields"; rename one side and the other must
    // follow.
    void fields(Fields& f) override {
        f("hp", hp);
        f("speed", speed);
        f("label", label);
    }
    int hp = 0;
    float speed = 0;
    std::string label;
};
class BenchMover : public Behaviour {
    OVALUNE_COMPONENT(BenchMover)
public:
    void fields(Fields& f) override {
        f("velocity", velocity);
        f("spin", spin);
    }
    void Update() override { angle += spin * Time::deltaTime(); }
    glm::vec3 velocity{0};
    float spin = 0;
    // Not listed in fields(), so the scene text never sets it and it starts at 0 in each loaded
    // object.
    float angle = 0;
};
class BenchLink : public Behaviour {
    OVALUNE_COMPONENT(BenchLink)
public:
    void fields(Fields& f) override {
        f("group", group);
        f("stats", stats);
    }
    // True only if both references resolve by the time Start runs, which is how loadedWhole()
    // tells a complete load from one with unset links.
    void Start() override { started = group && stats; }
    Ref<GameObject> group;
    Ref<BenchStats> stats;
    bool started = false;
};
OVALUNE_REGISTER_COMPONENT(BenchStats)
OVALUNE_REGISTER_COMPONENT(BenchMover)
OVALUNE_REGISTER_COMPONENT(BenchLink)

namespace {
constexpr int kGroups = 50;
constexpr int kPerGroup = 100;  // the group object and 99 children
constexpr int kObjects = kGroups * kPerGroup;

// Builds one object with all three components. The index varies the values: i = 73 gives hp 123,
// speed 4.5, velocity z 1 and position (3, 0, 7).
Json objectJson(const std::string& name, const std::string& groupPath, const std::string& selfPath, int i) {
    Json stats = {{"type", "BenchStats"}, {"fields", {{"hp", 100 + i % 50}, {"speed", 1.5 + i % 7}, {"label", "item " + name}}}};
    Json mover = {{"type", "BenchMover"}, {"fields", {{"velocity", {0.0, 1.0, i % 3}}, {"spin", 45.0}}}};
    // Both references are written as paths from the scene root, such as /Group3 and /Group3/Item7,
    // so a load has two links per object to resolve. For a group object the two paths are the
    // same.
    Json link = {{"type", "BenchLink"}, {"fields", {{"group", groupPath}, {"stats", selfPath}}}};
    return Json{{"name", name},
                {"position", {i % 10, 0.0, i / 10}},
                {"components", Json::array({stats, mover, link})}};
}

// Built once, on the first call, so both benchmarks work on the same bytes. Both also call it
// before measuring starts, which keeps the building out of their figures.
const std::string& sceneText() {
    static const std::string text = [] {
        Json objects = Json::array();
        for (int g = 0; g < kGroups; ++g) {
            std::string group = "Group" + std::to_string(g);
            std::string groupPath = "/" + group;
            Json root = objectJson(group, groupPath, groupPath, g);
            Json children = Json::array();
            for (int c = 1; c < kPerGroup; ++c) {
                std::string name = "Item" + std::to_string(c);
                children.push_back(objectJson(name, groupPath, groupPath + "/" + name, c));
            }
            root["children"] = std::move(children);
            objects.push_back(std::move(root));
        }
        return Json{{"objects", objects}}.dump();
    }();
    return text;
}

// One untimed pass of `work` with the heap counter on and the resident peak reset.
template <class F>
void reportMemory(benchmark::State& state, F&& work) {
    // The reset comes before the first reading so that the difference covers this pass alone. If
    // it fails, peak_rss_MB is left out and the figures table drops that row.
    bool rssKnown = resetResidentPeak();
    std::size_t rssBefore = residentPeakBytes();
    startHeapTracking();
    work();
    HeapStats heap = stopHeapTracking();
    std::size_t rssAfter = residentPeakBytes();
    constexpr double kMb = 1024.0 * 1024.0;
    state.counters["peak_heap_MB"] = static_cast<double>(heap.peakBytes) / kMb;
    state.counters["kept_heap_MB"] = static_cast<double>(heap.grownBytes) / kMb;
    state.counters["allocs"] = static_cast<double>(heap.allocations);
    if (rssKnown) state.counters["peak_rss_MB"] = static_cast<double>(rssAfter - rssBefore) / kMb;
    state.counters["text_MB"] = static_cast<double>(sceneText().size()) / kMb;
}

// Registers the scene without loading it; the one step gets the engine's first frame over with
// before measuring.
std::unique_ptr<Engine> engineWithScene() {
    auto engine = makeBenchEngine();
    engine->addSceneSource("Big", sceneText());
    engine->step(kFrameDt);
    return engine;
}

// loadScene, then the frame that builds and awakes the scene and the frame that starts it.
void loadAndStart(Engine& engine) {
    SceneManager::loadScene("Big");
    engine.step(kFrameDt);
    engine.step(kFrameDt);
}

bool loadedWhole() {
    auto links = findObjectsOfType<BenchLink>();
    // The count matters because all_of is true for an empty list. Call this after both steps of
    // loadAndStart, since Start sets the flag.
    return links.size() == kObjects && std::all_of(links.begin(), links.end(), [](BenchLink* l) { return l->started; });
}

void BM_SceneLoad(benchmark::State& state) {
    std::unique_ptr<Engine> engine = engineWithScene();
    reportMemory(state, [&] { loadAndStart(*engine); });
    bool ok = loadedWhole();
    for (auto _ : state) {
        state.PauseTiming();
        // Resetting first destroys the old engine before the next is built; assignment alone would
        // build the new one while the old still lived.
        engine.reset();  // teardown is not part of the figure
        engine = engineWithScene();
        state.ResumeTiming();
        loadAndStart(*engine);
    }
    // Only the last iteration's scene is left to check, and it has to be checked before the engine
    // goes.
    ok = ok && loadedWhole();
    engine.reset();
    if (!ok) state.SkipWithError("the scene did not load whole");
}

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = sceneText();
    auto parse = [&] {
        // The document dies at the end of each call, so freeing it is timed too.
        Json doc = Json::parse(text);
        benchmark::DoNotOptimize(doc);
    };
    reportMemory(state, parse);
    for (auto _ : state) parse();
}
}  // namespace

BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

}  // namespace ovalune::bench
