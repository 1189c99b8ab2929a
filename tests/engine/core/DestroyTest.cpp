// DestroyTest: destroy at the end of the frame, after a scaled delay, immediately, and with children.
#include <gtest/gtest.h>

#include "EventLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

// These tests check when a destroyed object or component really goes and which callbacks it gets
// on the way. DestroyProbe writes its callbacks to the static EventLog; a typical test runs a
// frame, clears the log, destroys something, runs another frame and compares the lines. A Ref to
// the target turns false once it is gone, which is how the tests observe the moment without
// touching freed memory. SelfDestroyer covers the case where the object being destroyed is still
// executing its own Update.
class DestroyProbe : public Behaviour {
    OVALUNE_COMPONENT(DestroyProbe)
    void OnDisable() override { EventLog::add("OnDisable " + name()); }
    void OnDestroy() override { EventLog::add("OnDestroy " + name()); }
    void LateUpdate() override { EventLog::add("Late " + name()); }
};

/// Destroys its own object in Update, then keeps using itself in the same call.
class SelfDestroyer : public Behaviour {
    OVALUNE_COMPONENT(SelfDestroyer)
    bool immediate = false;
    int after = 0;
    // In both modes the component must stay usable until this call returns, even after
    // destroyImmediate.
    void Update() override {
        if (immediate)
            destroyImmediate(gameObject());
        else
            destroy(gameObject());
        after = static_cast<int>(name().size());  // reads this component's object after the destroy
    }
};

class DestroyTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
        loadBuilt("D", [] {});
    }
    // The engine owns the object. The returned reference dangles once the object is destroyed, so
    // tests that look afterwards hold a Ref.
    static GameObject& probe(const char* name, Transform* parent = nullptr) {
        GameObject& g = GameObject::create(name);
        if (parent) g.transform().setParent(parent, false);
        g.addComponent<DestroyProbe>();
        return g;
    }
};

TEST_F(DestroyTest, GoesAtTheEndOfTheFrameWithOnDisableThenOnDestroy) {
    GameObject& g = probe("A");
    Ref<GameObject> r = g;
    frames(1);
    EventLog::clear();
    destroy(g);
    // The call itself runs no callbacks; they come during the next frame.
    EXPECT_TRUE(EventLog::lines().empty());
    frames(1);
    // "Late A" comes first: an object marked for destruction still gets its LateUpdate in that
    // frame.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Late A", "OnDisable A", "OnDestroy A"}));
    EXPECT_FALSE(r);
    EXPECT_EQ(GameObject::find("A"), nullptr);
}

TEST_F(DestroyTest, AParentTakesItsChildrenWithIt) {
    GameObject& a = probe("A");
    GameObject& b = probe("B", &a.transform());
    GameObject& c = probe("C", &b.transform());
    probe("Other");
    c.setActive(false);  // inactive children still go, with OnDestroy (they were awoken once active)
    // Taken with all four probes present, so losing A, B and C gives before - 3 and leaves Other.
    std::size_t before = engine().objectCount();
    Ref<GameObject> rb = b, rc = c;
    frames(1);
    EventLog::clear();
    destroy(a);
    frames(1);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rc);
    EXPECT_EQ(engine().objectCount(), before - 3);
    for (const char* n : {"A", "B", "C"}) EXPECT_EQ(EventLog::count(std::string("OnDestroy ") + n), 1) << n;
    EXPECT_EQ(EventLog::count("OnDisable A"), 1);
    EXPECT_EQ(EventLog::count("OnDisable B"), 1);
    EXPECT_EQ(EventLog::count("OnDisable C"), 0) << "C was disabled already";
    EXPECT_EQ(EventLog::count("OnDestroy Other"), 0);
    // The whole tree is disabled before its first OnDestroy. indexOf gives -1 for a missing line,
    // which would pass here, but the count of "OnDisable B" above rules that out.
    EXPECT_LT(EventLog::indexOf("OnDisable B"), EventLog::indexOf("OnDestroy A"));
}

TEST_F(DestroyTest, AnObjectNeverActiveGetsNoOnDestroy) {
    GameObject& g = GameObject::create("Sleeping");
    // Must come before addComponent: on an active object the probe would wake and then be owed an
    // OnDestroy.
    g.setActive(false);
    g.addComponent<DestroyProbe>();
    destroy(g);
    frames(1);
    EXPECT_TRUE(EventLog::lines().empty());
}

struct DelayCase {
    float timeScale;
    // In scaled game time, so at timeScale 0.5 a delay of 0.5 takes 1.0 real second.
    double delay;
    double realSeconds;  // when it must be gone (scaled delay / scale)
};

class DelayedDestroyTest : public DestroyTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroyTest, HappensAfterItsScaledDelay) {
    const DelayCase c = GetParam();
    GameObject& g = probe("Timed");
    Ref<GameObject> r = g;
    Time::setTimeScale(c.timeScale);
    double start = Time::timeAsDouble(), realStart = Time::unscaledTime();
    destroy(g, c.delay);
    double goneAt = -1, realGoneAt = -1;
    // The limit ends the loop if the object never goes; goneAt then stays -1 and the assertion
    // below fails.
    for (int i = 0; i < 2000 && r; ++i) {
        frames(1);
        if (!r) goneAt = Time::timeAsDouble(), realGoneAt = Time::unscaledTime();
    }
    ASSERT_GE(goneAt, 0);
    double scaledDt = kDt * c.timeScale;
    EXPECT_GE(goneAt - start, c.delay - 1e-6);
    // Removal happens on a frame boundary, so it may come up to one scaled frame late. At
    // timeScale 2 that frame is 2 * kDt of game time.
    EXPECT_LT(goneAt - start, c.delay + scaledDt + 1e-6);
    EXPECT_NEAR(realGoneAt - realStart, c.realSeconds, kDt + 1e-4);
    EXPECT_EQ(EventLog::count("OnDestroy Timed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedDestroyTest,
                         ::testing::Values(DelayCase{1.0f, 0.5, 0.5}, DelayCase{0.5f, 0.5, 1.0},
                                           DelayCase{2.0f, 1.0, 0.5}));

TEST_F(DestroyTest, DestroyingAComponentLeavesTheObject) {
    GameObject& g = probe("A");
    DestroyProbe* p = g.getComponent<DestroyProbe>();
    Ref<DestroyProbe> rp = p;
    frames(1);
    EventLog::clear();
    // Destroys the component alone. It gets the same callbacks as with its object, which stays and
    // can still be found.
    destroy(*p);
    frames(1);
    EXPECT_FALSE(rp);
    EXPECT_EQ(g.getComponent<DestroyProbe>(), nullptr);
    EXPECT_EQ(GameObject::find("A"), &g);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Late A", "OnDisable A", "OnDestroy A"}));
    frames(1);
    // The log was not cleared, so a count still at 1 shows that this extra frame did not call the
    // component again.
    EXPECT_EQ(EventLog::count("Late A"), 1);
    EXPECT_EQ(g.components().size(), 1u);  // the Transform
}

TEST_F(DestroyTest, TheTransformCannotBeDestroyedAlone) {
    GameObject& g = probe("A");
    destroy(g.transform());
    frames(1);
    EXPECT_TRUE(logged("Can't destroy the Transform of 'A'; destroy the game object instead."));
    EXPECT_EQ(GameObject::find("A"), &g);
}

class SelfDestroyTest : public DestroyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SelfDestroyTest, AComponentCanDestroyItsOwnObjectAndFinishItsCall) {
    GameObject& g = GameObject::create("Self");
    SelfDestroyer& s = g.addComponent<SelfDestroyer>();
    // Set before the first frame runs, because Update reads it there.
    s.immediate = GetParam();
    Ref<GameObject> r = g;
    frames(1);
    EXPECT_FALSE(r);
    frames(2);  // and the freed object is never touched again
    EXPECT_TRUE(logLines().empty());
}

// Bool() yields false and then true, so the cases are named EndOfFrame and Immediate.
INSTANTIATE_TEST_SUITE_P(Modes, SelfDestroyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Immediate" : "EndOfFrame"; });

}  // namespace
}  // namespace ovalune
