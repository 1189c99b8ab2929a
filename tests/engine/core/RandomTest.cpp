// RandomTest: the shared generator's range rules (floats include both ends, ints exclude the upper
// end), seeding, and the sphere and circle helpers.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Random.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

TEST(RandomTest, FloatRangesStayWithinBothEndsAndReachThem) {
    Random::initState(11);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::range(2.0f, 5.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // With even draws over a width of 3, about 67 of the 200000 land within 0.001 of each end
    // (200000 * 0.001 / 3), so a miss points to a range that stops short.
    EXPECT_LT(lo, 2.0f + 1e-3f);
    EXPECT_GT(hi, 5.0f - 1e-3f);
    EXPECT_EQ(Random::range(3.5f, 3.5f), 3.5f);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::range(5.0f, 2.0f);  // reversed ends: still between them
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
    }
}

// max is left out, so {0, 3} gives 0, 1 and 2; with min equal to max there is nothing to leave out
// and {4, 4} gives 4.
struct IntCase {
    int min, max;
    std::set<int> values;  // every value that may come out (and all of them do, over many draws)
};

class RandomIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(RandomIntTest, ExcludesTheUpperEnd) {
    const IntCase& c = GetParam();
    Random::initState(3);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) seen.insert(Random::range(c.min, c.max));
    EXPECT_EQ(seen, c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomIntTest,
                         ::testing::Values(IntCase{0, 3, {0, 1, 2}}, IntCase{-2, 1, {-2, -1, 0}}, IntCase{4, 4, {4}},
                                           IntCase{4, 5, {4}}, IntCase{0, 1, {0}}));

TEST(RandomTest, TheWidestIntRangeDoesNotOverflow) {
    Random::initState(5);
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN is 4294967295, which does not fit an int, so the width cannot be
        // computed as a plain int difference.
        int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, PointsOnAndInsideTheUnitShapes) {
    Random::initState(9);
    glm::vec3 sum(0);
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 p = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        sum += p;
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-5f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-5f);
    }
    // The mean of 2000 evenly spread unit vectors is about 0.02 long; points from one hemisphere
    // alone would give about 0.5.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.1f) << "spread over the whole sphere";
}

class RandomSeedTest : public test::EngineHarness {};

TEST_F(RandomSeedTest, TheEngineSeedMakesARunRepeatable) {
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::value());
    // Starting the engine again reseeds the generator, so the second list begins at the same point
    // as the one drawn after SetUp.
    start();  // same seed (1)
    std::vector<float> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::value());
    EXPECT_EQ(first, second);
    Random::initState(2);
    EXPECT_NE(Random::value(), first[0]);
}

}  // namespace
}  // namespace ovalune
