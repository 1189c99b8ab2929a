// LifecycleTest: Awake/OnEnable/Start/Update/OnDisable order for loaded scenes, objects made at run
// time, activation of subtrees and enabling of single components.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "EventLog.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

/// Writes every callback to the event log as "Callback label" and remembers the frames.
class LifeProbe : public Behaviour {
    OVALUNE_COMPONENT(LifeProbe)

    std::string label;
    // -1 means the callback has not run yet. Tests rely on that, for example to show that a
    // created object has its Awake frame set while startFrame is still -1.
    std::int64_t awakeFrame = -1, startFrame = -1, firstUpdateFrame = -1;
    int updates = 0;

    void fields(Fields& f) override { f("label", label); }
    void Awake() override {
        awakeFrame = Time::frameCount();
        rec("Awake");
    }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override {
        startFrame = Time::frameCount();
        rec("Start");
    }
    void Update() override {
        // Counts every call but logs just the first, so tests can run several frames and still
        // compare the whole log exactly.
        if (++updates == 1) {
            firstUpdateFrame = Time::frameCount();
            rec("Update");
        }
    }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }

    // An unlabelled probe goes by its object's name. This is worked out at each call, so a label
    // assigned after addComponent() still shows in callbacks that come later.
    std::string who() const { return label.empty() ? name() : label; }

private:
    void rec(const char* what) { EventLog::add(std::string(what) + " " + who()); }
};
OVALUNE_REGISTER_COMPONENT(LifeProbe)

/// Creates an object with a probe in its Update of a chosen frame.
class LifeSpawner : public Behaviour {
    OVALUNE_COMPONENT(LifeSpawner)

    std::int64_t atFrame = -1;
    Ref<LifeProbe> spawned;
    void Update() override {
        // The default -1 keeps the spawner idle through the frames that loading runs; the test
        // picks the real frame afterwards.
        if (Time::frameCount() != atFrame) return;
        GameObject& g = GameObject::create("Spawned");
        spawned = &g.addComponent<LifeProbe>();
        EventLog::add("spawned");
    }
};

class LifecycleTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
    }
    static GameObject& withProbe(const char* name, Transform* parent = nullptr) {
        GameObject& g = GameObject::create(name);
        if (parent) g.transform().setParent(parent, false);
        g.addComponent<LifeProbe>();
        return g;
    }
};

// ---- a freshly loaded scene: every Awake before any Start; Start before the first Update ----

const char* kThreeObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "LifeProbe"}],
   "children": [{"name": "A1", "components": [{"type": "LifeProbe"},
                                               {"type": "LifeProbe", "fields": {"label": "A1b"}}]}]},
  {"name": "B", "components": [{"type": "LifeProbe"}]}
]})";

class FreshSceneTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FreshSceneTest, EveryAwakeBeforeAnyStartAndStartBeforeFirstUpdate) {
    if (GetParam()) {
        loadContent("Fresh", kThreeObjects);
    } else {
        loadBuilt("Fresh", [] {
            GameObject& a = withProbe("A");
            GameObject& a1 = withProbe("A1", &a.transform());
            // The label is assigned after addComponent() returns, yet the test expects "Awake
            // A1b". This works because inside a builder Awake is held back until the builder has
            // finished, unlike addComponent() at run time.
            a1.addComponent<LifeProbe>().label = "A1b";
            withProbe("B");
        });
    }
    // A builder load has already run the first Update, so there the extra frame shows that Awake
    // and Start are not repeated.
    frames(1);

    const std::vector<std::string> who = {"A", "A1", "A1b", "B"};
    // The trailing space makes these prefixes that match any label, four lines each. count() below
    // matches whole lines instead: "Awake A" must be found once although "Awake A1" and "Awake
    // A1b" are there too.
    std::vector<int> awakes = EventLog::indicesOf("Awake "), starts = EventLog::indicesOf("Start ");
    ASSERT_EQ(awakes.size(), 4u);
    ASSERT_EQ(starts.size(), 4u);
    // If the last Awake comes before the first Start, all 16 pairs are in order, so one comparison
    // is enough.
    EXPECT_LT(*std::max_element(awakes.begin(), awakes.end()), *std::min_element(starts.begin(), starts.end()));
    for (const std::string& w : who) {
        SCOPED_TRACE(w);
        EXPECT_LT(EventLog::indexOf("Awake " + w), EventLog::indexOf("OnEnable " + w));
        EXPECT_LT(EventLog::indexOf("OnEnable " + w), EventLog::indexOf("Start " + w));
        EXPECT_LT(EventLog::indexOf("Start " + w), EventLog::indexOf("Update " + w));
        EXPECT_EQ(EventLog::count("Awake " + w), 1);
        EXPECT_EQ(EventLog::count("Start " + w), 1);
    }
    EXPECT_LT(EventLog::indexOf("Awake A"), EventLog::indexOf("Awake A1"));  // parents first
    // All of them start in the first frame after the load, in the same frame as their first Update.
    for (LifeProbe* p : findObjectsOfType<LifeProbe>()) {
        EXPECT_EQ(p->startFrame, p->awakeFrame + 1) << p->who();
        EXPECT_EQ(p->firstUpdateFrame, p->startFrame) << p->who();
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltAndContent, FreshSceneTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Content" : "Built"; });

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsOnTheNextFrame) {
    Ref<LifeSpawner> spawner;
    loadBuilt("S", [&] { spawner = &GameObject::create("Spawner").addComponent<LifeSpawner>(); });
    // Two frames ahead, so frames(2) ends exactly with the spawning frame: from frame 5 it is set
    // to 7, and frames 6 and 7 run. The checks below then see the state before the next frame
    // begins.
    spawner->atFrame = Time::frameCount() + 2;
    frames(2);
    ASSERT_TRUE(spawner->spawned);
    LifeProbe& p = *spawner->spawned;
    EXPECT_EQ(p.awakeFrame, spawner->atFrame);
    EXPECT_EQ(p.startFrame, -1) << "started in the frame it was created in";
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Spawned", "OnEnable Spawned", "spawned"}));
    frames(1);
    EXPECT_EQ(p.startFrame, spawner->atFrame + 1);
    EXPECT_EQ(p.firstUpdateFrame, spawner->atFrame + 1);
}

TEST_F(LifecycleTest, AddComponentAtRunTimeGetsAwakeAndOnEnableAtOnce) {
    loadBuilt("S", [] {});
    GameObject& g = GameObject::create("Live");
    LifeProbe& p = g.addComponent<LifeProbe>();
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Live", "OnEnable Live"}));
    EXPECT_EQ(p.startFrame, -1);
    frames(1);
    EXPECT_EQ(p.startFrame, Time::frameCount());

    // On an inactive object the component sleeps until the object is switched on.
    EventLog::clear();
    GameObject& off = GameObject::create("Off");
    // Switched off before the probe is added; in the other order Awake and OnEnable would already
    // have run inside addComponent().
    off.setActive(false);
    off.addComponent<LifeProbe>();
    EXPECT_TRUE(EventLog::lines().empty());
    off.setActive(true);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Off", "OnEnable Off"}));
}

TEST_F(LifecycleTest, SettingTheCurrentActiveStateCallsNothing) {
    loadBuilt("S", [] { withProbe("A"); });
    GameObject& a = *GameObject::find("A");
    EventLog::clear();
    a.setActive(true);
    EXPECT_TRUE(EventLog::lines().empty());
    a.setActive(false);
    a.setActive(false);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnDisable A"}));
}

TEST_F(LifecycleTest, DeactivatingASubtreeDisablesItAndReactivatingWakesNothingTwice) {
    loadBuilt("S", [] {
        GameObject& a = withProbe("A");
        GameObject& b = withProbe("B", &a.transform());
        GameObject& c = withProbe("C", &b.transform());
        // Done inside the builder, before any Awake has run, so C loads without waking. That is
        // what lets the last part of the test expect its first Awake.
        c.setActive(false);  // stays off when its parents come back
    });
    GameObject& a = *GameObject::find("A");
    EventLog::clear();
    a.setActive(false);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnDisable A", "OnDisable B"}));
    // Switching A off changes whether B is active in the hierarchy but leaves B's own flag alone.
    // That flag is how B returns with A while C stays off.
    EXPECT_FALSE(a.transform().getChild(0).gameObject().activeInHierarchy());
    EXPECT_TRUE(a.transform().getChild(0).gameObject().activeSelf());

    EventLog::clear();
    a.setActive(true);
    frames(1);
    // No Awake, Start or Update line: A and B had their first ones while the scene was loading,
    // and the probe logs no later Update.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"OnEnable A", "OnEnable B"}));

    // The child that was never active wakes when it is switched on, with a Start in the next frame.
    GameObject& c = a.transform().getChild(0).getChild(0).gameObject();
    EventLog::clear();
    c.setActive(true);
    frames(1);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake C", "OnEnable C", "Start C", "Update C"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNoUpdateUntilEnabled) {
    loadContent("S", R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "enabled": false}]}]})");
    LifeProbe* p = GameObject::find("A")->getComponent<LifeProbe>();
    frames(3);
    // Three frames give Awake alone. Start is not lost: it waits for the component to be enabled
    // and then runs once, just before the first Update.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake A"}));
    p->setEnabled(true);
    frames(1);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake A", "OnEnable A", "Start A", "Update A"}));
    p->setEnabled(false);
    int updates = p->updates;
    frames(3);
    EXPECT_EQ(p->updates, updates);
    EXPECT_EQ(EventLog::lines().back(), "OnDisable A");
}

/// Logs each phase of the frame it takes part in; in its first Update it starts two routines,
/// destroys a victim and asks for a scene load.
class LifeOrder : public Behaviour {
    OVALUNE_COMPONENT(LifeOrder)
    Ref<GameObject> victim;
    int updates = 0;
    void Start() override { EventLog::add("Start"); }
    void FixedUpdate() override { EventLog::add("FixedUpdate"); }
    void Update() override {
        EventLog::add("Update");
        // The object survives the scene load and updates again in the second frame; without this
        // guard it would start the routines and request the load again.
        if (++updates > 1) return;
        // The closure is gone once this statement ends, while the coroutine frame lives on. State
        // must therefore come in as parameters, which are copied into the frame; a capture would
        // dangle.
        startRoutine([](int) -> Routine {
            co_await nextFrame();
            EventLog::add("nextFrame routine");
        }(0));
        startRoutine([](int) -> Routine {
            co_await endOfFrame();
            EventLog::add("endOfFrame routine");
        }(0));
        // This request and the load below are both deferred. The victim still gets its Update in
        // this frame, and it is gone before the objects of the next scene wake.
        destroy(victim);
        SceneManager::loadScene("Next");
    }
    void LateUpdate() override { EventLog::add("LateUpdate"); }
};

TEST_F(LifecycleTest, TheFrameRunsItsPhasesInOrder) {
    loadBuilt("First", [] {});
    engine().addSceneBuilder("Next", [] { GameObject::create("next").addComponent<LifeProbe>(); });
    GameObject& g = GameObject::create("Order");
    dontDestroyOnLoad(g);
    LifeOrder& o = g.addComponent<LifeOrder>();
    o.victim = &withProbe("victim");
    EventLog::clear();
    frames(2, 0.02);  // one fixed step in each
    EXPECT_EQ(EventLog::lines(),
              (std::vector<std::string>{"Start", "Start victim", "FixedUpdate", "Update", "Update victim",
                                        "LateUpdate", "endOfFrame routine",
                                        "OnDisable victim", "OnDestroy victim", "Awake next", "OnEnable next",
                                        // the next frame
                                        "Start next", "FixedUpdate", "Update", "Update next", "nextFrame routine",
                                        "LateUpdate"}));
}

/// Throws from Update; the frame goes on with the next component.
class LifeThrower : public Behaviour {
    OVALUNE_COMPONENT(LifeThrower)
    void Update() override { throw std::runtime_error("boom"); }
};

/// Switches its own object off, then fails in the same call.
class LifeHider : public Behaviour {
    OVALUNE_COMPONENT(LifeHider)
    void Update() override {
        gameObject().setActive(false);
        // The error is raised when the object is already inactive, so the log entry must still be
        // able to name it, and the update loop must cope with the component having left.
        throw std::runtime_error("failed after hiding");
    }
};

TEST_F(LifecycleTest, AnExceptionInUpdateIsLoggedAndTheOthersStillUpdate) {
    loadBuilt("S", [] {
        GameObject::create("T").addComponent<LifeThrower>();
        GameObject::create("H").addComponent<LifeHider>();
        // Added last so that its Update comes after both failures; added first, it would pass even
        // if an exception ended the frame.
        withProbe("A");
    });
    // No frames() call is needed: loadBuilt() itself runs far enough for the first Update.
    EXPECT_TRUE(logged("LifeThrower.Update on 'T': boom"));
    EXPECT_TRUE(logged("LifeHider.Update on 'H': failed after hiding")) << "also when it took itself out first";
    EXPECT_EQ(EventLog::count("Update A"), 1);
}

}  // namespace
}  // namespace ovalune
