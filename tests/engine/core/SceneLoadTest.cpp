// SceneLoadTest: the build list, loads at the end of the frame, kept objects, background loads
// held back until allowed, the scene-loaded callback, and reloading.
#include <gtest/gtest.h>

#include <fstream>

#include "EventLog.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

// Writes its life-cycle calls into EventLog together with the object's name, so a test can compare
// their exact order. Update is only counted, because a line for each frame would swamp those
// lists.
class ScnProbe : public Behaviour {
    OVALUNE_COMPONENT(ScnProbe)
    int updates = 0;
    void Awake() override { EventLog::add("Awake " + name()); }
    void Start() override { EventLog::add("Start " + name()); }
    void Update() override { ++updates; }
    void OnDestroy() override { EventLog::add("OnDestroy " + name()); }
};
// The scene files written by probeScene name this type as the string "ScnProbe", so it has to be
// known by name.
OVALUNE_REGISTER_COMPONENT(ScnProbe)

/// Asks for a load in its Update of a given frame and notes the scene it sees in LateUpdate.
class ScnLoader : public Behaviour {
    OVALUNE_COMPONENT(ScnLoader)
    std::int64_t atFrame = -1;
    std::string target;
    void Update() override {
        if (Time::frameCount() == atFrame) SceneManager::loadScene(target);
    }
    void LateUpdate() override {
        // Runs later in the same frame as the request, so the logged name shows whether the switch
        // has already happened.
        if (Time::frameCount() == atFrame) EventLog::add("Late in " + SceneManager::activeSceneName());
    }
};

// Returns scene JSON with a single object carrying a ScnProbe. The name is pasted in as it stands,
// so it must not hold quotes or backslashes.
std::string probeScene(const std::string& objectName) {
    return R"({"objects": [{"name": ")" + objectName + R"(", "components": [{"type": "ScnProbe"}]}]})";
}

class SceneLoadTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }

    // The order matters: files can only be written once their folders exist, and start() comes
    // last so that the engine sees the finished build list.
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
        // An ofstream creates files but no folders, so this has to come before the first write.
        std::filesystem::create_directories(contentDir() / "scenes");
        // The position in this list is the build index: Boot is 0, Menu 1 and Level 2.
        write("build.json", R"({"scenes": ["Boot", "Menu", "Level"]})");
        write("scenes/Boot.json", probeScene("BootThing"));
        write("scenes/Menu.json", probeScene("MenuThing"));
        write("scenes/Level.json", probeScene("LevelThing"));
        start();  // the build list is read when the engine starts
    }
    void write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next call. An existing file is replaced, which the singleton test uses to swap
        // Boot.json.
        std::ofstream(contentDir() / rel) << text;
    }
    // loadScene only asks for the load; the one frame run here carries it out at its end. Tests
    // that look at Start in the new scene run a further frame.
    void loadAndWait(const std::string& name) {
        SceneManager::loadScene(name);
        frames(1);
    }
};

TEST_F(SceneLoadTest, StartsAtBuildIndexZeroAndLoadsByNameOrIndex) {
    ASSERT_TRUE(engine().startUp(kDt));
    EXPECT_EQ(SceneManager::activeSceneName(), "Boot");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    // startUp has already brought the first scene through both Awake and Start.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake BootThing", "Start BootThing"}));

    SceneManager::loadScene(2);
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_NE(GameObject::find("LevelThing"), nullptr);
    EXPECT_EQ(GameObject::find("BootThing"), nullptr);
    EXPECT_EQ(EventLog::count("OnDestroy BootThing"), 1);

    // Emptied so that the exact comparison below sees nothing but the two refusals.
    Log::clear();
    // Valid indices are 0 to 2. Neither bad request may disturb Level, and the two frames give a
    // wrongly accepted one time to show.
    SceneManager::loadScene(7);
    SceneManager::loadScene("Nowhere");
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level");
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "Scene with build index 7 couldn't be loaded: the build list has 3 scenes.",
                              "Scene 'Nowhere' couldn't be loaded because it is not in the build list (" +
                                  (contentDir() / "build.json").string() + ")."}));
}

TEST_F(SceneLoadTest, TheLoadHappensAtTheEndOfTheFrameThatAskedForIt) {
    ASSERT_TRUE(engine().startUp(kDt));
    ScnLoader& l = GameObject::create("Loader").addComponent<ScnLoader>();
    l.target = "Menu";
    // If the count is N now, the first frame below runs as N + 1 and asks for nothing; the second
    // runs as N + 2 and matches.
    l.atFrame = Time::frameCount() + 2;
    frames(1);
    EXPECT_FALSE(engine().sceneLoadPending());
    frames(1);
    EXPECT_EQ(EventLog::count("Late in Boot"), 1) << "the frame finishes in the old scene";
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    // The loader belonged to Boot and was not kept, so it went with the scene it replaced.
    EXPECT_EQ(GameObject::find("Loader"), nullptr);
}

TEST_F(SceneLoadTest, ObjectsKeptAcrossLoadsSurviveAndDoNotWakeAgain) {
    ASSERT_TRUE(engine().startUp(kDt));
    GameObject& keep = GameObject::create("Keeper");
    keep.addComponent<ScnProbe>();
    GameObject& keptChild = GameObject::create("KeptChild");
    keptChild.transform().setParent(&keep.transform());
    // Keeping a root keeps what hangs below it, which is why KeptChild is still found under Keeper
    // after two loads.
    dontDestroyOnLoad(keep);
    dontDestroyOnLoad(keptChild);  // not a root: refused with a log line
    EXPECT_TRUE(logged("dontDestroyOnLoad only works for root objects ('KeptChild' has a parent)."));
    // Gives Keeper its Start before the first load, so a second Start after a load would raise the
    // count to 2.
    frames(1);
    loadAndWait("Menu");
    loadAndWait("Level");
    // Compares addresses: it must be the very same object, not one rebuilt under the same name.
    EXPECT_EQ(GameObject::find("Keeper"), &keep);
    EXPECT_EQ(GameObject::find("Keeper/KeptChild"), &keptChild);
    EXPECT_EQ(EventLog::count("Awake Keeper"), 1);
    EXPECT_EQ(EventLog::count("Start Keeper"), 1);
    EXPECT_EQ(EventLog::count("OnDestroy Keeper"), 0);
    EXPECT_EQ(EventLog::count("OnDestroy MenuThing"), 1);
    EXPECT_NE(GameObject::find("LevelThing"), nullptr);
}

TEST_F(SceneLoadTest, ABackgroundLoadDoesNotActivateBeforeItIsAllowed) {
    ASSERT_TRUE(engine().startUp(kDt));
    // This reference is good only while Boot is active; its last use is before activation is
    // allowed.
    ScnProbe& boot = *GameObject::find("BootThing")->getComponent<ScnProbe>();
    AsyncOperation op = SceneManager::loadSceneAsync("Level");
    // Set before a frame runs, as a load that is allowed to activate could otherwise replace Boot
    // during the ten frames.
    op.setAllowSceneActivation(false);
    int updatesBefore = boot.updates;
    frames(10);
    // Progress rests at 0.9 while activation is held back and reaches 1 only when the scene is in.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Boot");
    EXPECT_EQ(GameObject::find("LevelThing"), nullptr);
    EXPECT_EQ(EventLog::count("Awake LevelThing"), 0) << "a held-back scene does not wake";
    EXPECT_EQ(boot.updates, updatesBefore + 10) << "the old scene keeps running meanwhile";

    op.setAllowSceneActivation(true);
    frames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level");
    EXPECT_EQ(EventLog::count("Awake LevelThing"), 1);
    // Awake belongs to the activation at the end of the frame; Start waits for the next frame.
    EXPECT_EQ(EventLog::count("Start LevelThing"), 0);
    frames(1);
    EXPECT_EQ(EventLog::count("Start LevelThing"), 1);
}

TEST_F(SceneLoadTest, ANewerLoadReplacesAHeldBackOne) {
    ASSERT_TRUE(engine().startUp(kDt));
    AsyncOperation held = SceneManager::loadSceneAsync("Level");
    held.setAllowSceneActivation(false);
    frames(2);
    loadAndWait("Menu");
    // A replaced operation ends as both done and failed, so code waiting on isDone() does not wait
    // forever and can still tell the outcome.
    EXPECT_TRUE(held.isDone());
    EXPECT_TRUE(held.failed());
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    // Two more frames show that the dropped Level load does not come back later.
    frames(2);
    EXPECT_EQ(EventLog::count("Awake LevelThing"), 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
}

TEST_F(SceneLoadTest, TheSceneLoadedCallbackRunsAfterAwakeAndBeforeStart) {
    ASSERT_TRUE(engine().startUp(kDt));
    ScnProbe& owner = GameObject::create("Listener").addComponent<ScnProbe>();
    // The second argument ties the callback to a component, and it goes when that component is
    // destroyed. The one below has no owner and stays until it is removed by its id.
    SceneManager::addSceneLoaded([](const Scene& s) { EventLog::add("loaded " + s.name()); }, &owner);
    int id = SceneManager::addSceneLoaded([](const Scene& s) { EventLog::add("loaded2 " + s.name()); });
    // Drops the lines from Boot and "Awake Listener", so the list below begins with "Start
    // Listener".
    EventLog::clear();
    AsyncOperation op = SceneManager::loadSceneAsync("Menu");  // also through a background load
    frames(2);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Start Listener", "OnDestroy BootThing", "OnDestroy Listener", "Awake MenuThing",
                                                           "loaded2 Menu", "Start MenuThing"}))
        << "the callback of the destroyed listener is dropped";

    // Without this, "loaded2 Level" would turn up in the second list.
    SceneManager::removeSceneLoaded(id);
    EventLog::clear();
    ScnProbe& owner2 = GameObject::create("Listener2").addComponent<ScnProbe>();
    // The owner now survives the load, so its callback does run this time.
    dontDestroyOnLoad(owner2.gameObject());
    SceneManager::addSceneLoaded([](const Scene& s) { EventLog::add("loaded " + s.name()); }, &owner2);
    loadAndWait("Level");
    frames(1);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Listener2", "Start Listener2", "OnDestroy MenuThing",
                                                           "Awake LevelThing", "loaded Level", "Start LevelThing"}));
}

/// The usual keep-one-across-loads pattern: the first copy stays, later copies remove themselves in Awake.
class ScnSingleton : public Behaviour {
    OVALUNE_COMPONENT(ScnSingleton)
    static inline Ref<ScnSingleton> instance;
    void Awake() override {
        if (instance) {
            EventLog::add("duplicate goes");
            // The copy removes itself and returns before touching instance, which goes on pointing
            // at the first one.
            destroy(gameObject());
            return;
        }
        instance = this;
        // Works because Music stands at the top level of its scene file; a child would be refused.
        dontDestroyOnLoad(gameObject());
    }
    void Start() override { EventLog::add("Start singleton"); }
};
OVALUNE_REGISTER_COMPONENT(ScnSingleton)

TEST_F(SceneLoadTest, ASingletonKeptAcrossLoadsRemovesLaterCopiesBeforeTheyStart) {
    // The static outlives a single test, so it is emptied before the scene wakes its first copy.
    ScnSingleton::instance = nullptr;
    // The engine has read the build list by now, but Boot.json itself is read when startUp loads
    // it, so the new text counts.
    write("scenes/Boot.json", R"({"objects": [{"name": "Music", "components": [{"type": "ScnSingleton"}]},
                                              {"name": "BootThing", "components": [{"type": "ScnProbe"}]}]})");
    ASSERT_TRUE(engine().startUp(kDt));
    GameObject* first = GameObject::find("Music");
    ASSERT_NE(first, nullptr);
    SceneManager::reloadActiveScene();
    frames(3);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Untagged").size(), 2u);  // the kept Music and the new BootThing
    EXPECT_EQ(GameObject::find("Music"), first);
    EXPECT_EQ(EventLog::count("duplicate goes"), 1);
    EXPECT_EQ(EventLog::count("Start singleton"), 1) << "the copy was gone before its Start";
}

TEST_F(SceneLoadTest, ReloadingTheActiveSceneBuildsItAfresh) {
    ASSERT_TRUE(engine().startUp(kDt));
    // Held as a Ref, not a pointer, so that it can be asked after the reload whether the object
    // still exists.
    Ref<GameObject> first = GameObject::find("BootThing");
    SceneManager::reloadActiveScene();
    // The first frame ends with the reload, the second gives the new BootThing its Start.
    frames(2);
    EXPECT_FALSE(first);
    GameObject* again = GameObject::find("BootThing");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(EventLog::count("Awake BootThing"), 2);
    EXPECT_EQ(EventLog::count("Start BootThing"), 2);
    EXPECT_EQ(EventLog::count("OnDestroy BootThing"), 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Boot");
}

TEST_F(SceneLoadTest, ScenesBuiltInCodeWakeWhenTheSceneLoads) {
    ASSERT_TRUE(engine().startUp(kDt));
    bool awakeWhileBuilding = false;
    // Captures a local by reference, which is fine because the builder runs inside loadAndWait
    // below.
    engine().addSceneBuilder("Code", [&] {
        GameObject& g = GameObject::create("Coded");
        g.addComponent<ScnProbe>();
        awakeWhileBuilding = EventLog::count("Awake Coded") > 0;
        EXPECT_EQ(GameObject::find("Coded"), nullptr) << "not findable before the scene is in";
    });
    loadAndWait("Code");
    // The flag also starts out false, so the scene name and the Awake count below are what show
    // that the builder ran.
    EXPECT_FALSE(awakeWhileBuilding);
    EXPECT_EQ(SceneManager::activeSceneName(), "Code");
    // A scene that is not in the build list has index -1.
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), -1);
    EXPECT_EQ(EventLog::count("Awake Coded"), 1);
}

}  // namespace
}  // namespace ovalune
