// EngineSystemsTest: an engine runs exactly the systems it is given, each phase in their order.
#include <gtest/gtest.h>

#include "EventLog.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/Physics3DSystem.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

/// Logs "NAME phase" for every turn it gets.
template <char Name>
class Recorder : public EngineSystem {
    // Name is a template argument, so Recorder<'A'> and Recorder<'B'> are distinct types that can
    // stand in one list. std::string(1, Name) makes a one-letter string, giving lines such as "A
    // begin".
    static void log(const char* phase) { EventLog::add(std::string(1, Name) + " " + phase); }
    void beginFrame() override { log("begin"); }
    void fixedStep() override { log("fixed"); }
    void pointerEvents() override { log("pointer"); }
    void animate() override { log("animate"); }
    void render() override { log("render"); }
    void sceneUnloaded() override { log("unloaded"); }
};

class OnlyRecordersTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
    }
    // Replaces the harness's default systems. The order in this list is the order the test expects
    // within each phase.
    SystemList systems() const override { return {systemOf<Recorder<'A'>>(), systemOf<Recorder<'B'>>()}; }
};

TEST_F(OnlyRecordersTest, EachPhaseRunsTheGivenSystemsInTheirOrder) {
    EXPECT_EQ(engine().systemCount(), 2u);
    engine().step(0.02);  // exactly one fixed step
    // Grouped by phase, not by system: B finishes a phase before A starts the next. A second fixed
    // step would repeat the "fixed" pair.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"A begin", "B begin", "A fixed", "B fixed", "A pointer",
                                                           "B pointer", "A animate", "B animate", "A render",
                                                           "B render"}));
    EventLog::clear();
    // Loading another scene unloads the current one, which triggers sceneUnloaded.
    loadBuilt("Empty", [] {});
    EXPECT_EQ(EventLog::count("A unloaded"), 1);
    // If B had not been told, indexOf would give -1 and the comparison would fail.
    EXPECT_LT(EventLog::indexOf("A unloaded"), EventLog::indexOf("B unloaded"));
}

TEST_F(OnlyRecordersTest, WithoutPhysicsThereIsNoWorld_AndACollider2DIsNotFoundButHarmless) {
    EXPECT_EQ(engine().system<Physics2DSystem>(), nullptr);
    EXPECT_EQ(engine().system<Physics3DSystem>(), nullptr);
    // The box covers the origin, so the null result below comes from the absent physics system and
    // not from a miss.
    loadBuilt("Box", [] { GameObject::create("Box").addComponent<BoxCollider2D>().size = {2, 2}; });
    frames(3);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
}

class AllEngineSystemsTest : public test::EngineHarness {};

TEST_F(AllEngineSystemsTest, TheDefaultHarnessRunsEveryEngineSystem_AndFindsTheCollider) {
    EXPECT_EQ(engine().systemCount(), engineSystems().size());
    EXPECT_NE(engine().system<Physics2DSystem>(), nullptr);
    EXPECT_NE(engine().system<Physics3DSystem>(), nullptr);
    // The same box as in the test without physics; here the query at the origin must find it.
    loadBuilt("Box", [] { GameObject::create("Box").addComponent<BoxCollider2D>().size = {2, 2}; });
    frames(1);
    EXPECT_NE(Physics2D::overlapPoint({0, 0}), nullptr);
}

}  // namespace
}  // namespace ovalune
