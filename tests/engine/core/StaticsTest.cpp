// StaticsTest: a new engine puts every listed static back to its value at program start, whatever
// the previous run did to it, and every registered static can be put back.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class StaticsProbe : public Behaviour {
    OVALUNE_COMPONENT(StaticsProbe)
    static int count;
    static std::string label;
    static Ref<StaticsProbe> instance;
    static std::vector<int> marks;
    static void statics(Fields& f) {
        f("count", count);
        f("label", label);
        f("instance", instance);
        f("marks", marks);
    }
};
int StaticsProbe::count = 3;
std::string StaticsProbe::label = "initial";
Ref<StaticsProbe> StaticsProbe::instance;
std::vector<int> StaticsProbe::marks = {1, 2};
OVALUNE_REGISTER_COMPONENT(StaticsProbe)

class Statics : public test::EngineHarness {};

TEST_F(Statics, NewEngineRestoresInitialValues) {
    // Two runs in a row: the second must not start from what the first left.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(StaticsProbe::count, 3) << "run " << run;
        EXPECT_EQ(StaticsProbe::label, "initial") << "run " << run;
        EXPECT_EQ(StaticsProbe::instance.id(), ObjectId{}) << "run " << run;
        EXPECT_EQ(StaticsProbe::marks, (std::vector<int>{1, 2})) << "run " << run;

        StaticsProbe::instance = &GameObject::create("P").addComponent<StaticsProbe>();
        StaticsProbe::count = 40;
        StaticsProbe::label = "changed by the run, long enough to leave the small-string buffer";
        StaticsProbe::marks = {7, 8, 9};
        frames(1);
        start();
    }
}

TEST(StaticsRegistry, EveryRegisteredStaticCanBeRestored) {
    // A static whose type cannot be copied would silently keep the last run's value.
    EXPECT_EQ(ClassInfo::staticsWithoutSnapshot(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ovalune
