// TimeTest: the frame clock: clamped, scaled deltaTime; fixed steps taken from scaled time; what
// the clock reads inside a fixed step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

/// Counts fixed steps and samples the clock inside them and in Update.
class TimeProbe : public Behaviour {
    OVALUNE_COMPONENT(TimeProbe)
    int fixedSteps = 0;
    // The two fixed lists grow by one entry for each fixed step, updateDelta by one for each
    // Update.
    std::vector<float> fixedDelta, fixedTimes, updateDelta;
    // Both flags start at the opposite of what the test expects, so a method that never ran fails
    // the check.
    bool fixedFlag = false, updateFlag = true;
    void FixedUpdate() override {
        ++fixedSteps;
        fixedDelta.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
        fixedFlag = Time::inFixedTimeStep();
    }
    void Update() override {
        updateDelta.push_back(Time::deltaTime());
        updateFlag = Time::inFixedTimeStep();
    }
};

class TimeTest : public test::EngineHarness {
protected:
    // Loading the scene already runs a frame, so whatever the probe gathered is cleared and each
    // test counts from zero.
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Clock", [this] { probe = &GameObject::create("Clock").addComponent<TimeProbe>(); });
        probe->fixedSteps = 0;
        probe->fixedDelta.clear();
        probe->fixedTimes.clear();
        probe->updateDelta.clear();
    }
    // Points into the Clock scene and must not be used once another scene has replaced it.
    TimeProbe* probe = nullptr;
};

struct DeltaCase {
    double dt;
    float scale;
    float delta;
};

class DeltaTimeTest : public TimeTest, public ::testing::WithParamInterface<DeltaCase> {};

// The clamp comes before the scale: 1 s at scale 2 gives 1/3 * 2 = 2/3, where the other order
// would give 1/3.
TEST_P(DeltaTimeTest, IsTheRealFrameTimeClampedAtAThirdOfASecondTimesTheScale) {
    const DeltaCase& c = GetParam();
    Time::setTimeScale(c.scale);
    float time0 = Time::time(), real0 = Time::unscaledTime();
    std::int64_t frame0 = Time::frameCount();
    frames(1, c.dt);
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.delta);
    EXPECT_FLOAT_EQ(probe->updateDelta.back(), c.delta);
    // The unscaled clock is neither clamped nor scaled: a frame of 1 s reads as 1 s.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(c.dt));
    EXPECT_NEAR(Time::time() - time0, c.delta, 1e-6);
    EXPECT_NEAR(Time::unscaledTime() - real0, c.dt, 1e-6);
    EXPECT_EQ(Time::frameCount(), frame0 + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaTimeTest,
                         ::testing::Values(DeltaCase{0.1, 1.0f, 0.1f}, DeltaCase{1.0, 1.0f, 1.0f / 3.0f},
                                           DeltaCase{1.0, 2.0f, 2.0f / 3.0f}, DeltaCase{0.5, 0.5f, 1.0f / 6.0f},
                                           DeltaCase{0.05, 0.0f, 0.0f}));

struct FixedCase {
    float scale;
    int frames;
    double dt;
    int steps;
};

class FixedStepTest : public TimeTest, public ::testing::WithParamInterface<FixedCase> {};

// A step is due for each 0.02 s of scaled time, so 120 frames of 1/60 s at scale 0.5 make 1 s and
// 50 steps. With frames of 0.01 s, shorter than a step, the remainder has to carry over from frame
// to frame.
TEST_P(FixedStepTest, StepsEveryFiftiethOfASecondOfScaledTime) {
    const FixedCase& c = GetParam();
    Time::setTimeScale(c.scale);
    frames(c.frames, c.dt);
    EXPECT_EQ(probe->fixedSteps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(FixedCase{1.0f, 60, 1.0 / 60, 50}, FixedCase{0.5f, 120, 1.0 / 60, 50},
                                           FixedCase{2.0f, 30, 1.0 / 60, 50}, FixedCase{0.0f, 60, 1.0 / 60, 0},
                                           FixedCase{1.0f, 100, 0.01, 50},
                                           FixedCase{1.0f, 3, 1.0, 50}));  // three clamped frames: 1 s

TEST_F(TimeTest, InsideAFixedStepTheClockReadsTheFixedStep) {
    frames(30);
    ASSERT_GT(probe->fixedSteps, 0);
    for (float d : probe->fixedDelta) EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : probe->updateDelta) EXPECT_FLOAT_EQ(d, 1.0f / 60);
    EXPECT_TRUE(probe->fixedFlag);
    EXPECT_FALSE(probe->updateFlag);
    // Time::time inside the fixed steps walks in exact steps of the fixed delta.
    for (std::size_t i = 1; i < probe->fixedTimes.size(); ++i)
        EXPECT_NEAR(probe->fixedTimes[i] - probe->fixedTimes[i - 1], 0.02f, 1e-5) << i;
    // The small addition lifts a time that rounding left just below a multiple of 0.02 over it;
    // otherwise fmod would return nearly 0.02 instead of nearly 0.
    EXPECT_NEAR(std::fmod(probe->fixedTimes.back() + 1e-5, 0.02), 0, 1e-4);
    // The fixed clock may lag behind the frame's time but must not run ahead of it.
    EXPECT_LE(probe->fixedTimes.back(), Time::time());
}

TEST_F(TimeTest, AnotherFixedDeltaChangesTheStepCount) {
    Time::setFixedDeltaTime(0.05f);
    frames(60);
    // 60 frames of 1/60 s make 1 s, and 1 / 0.05 = 20.
    EXPECT_EQ(probe->fixedSteps, 20);
    EXPECT_FLOAT_EQ(probe->fixedDelta.back(), 0.05f);
}

TEST_F(TimeTest, ANegativeScaleFreezesTimeAndTheSmoothDeltaFollowsTheFrames) {
    Time::setTimeScale(-1.0f);
    // A negative scale is stored as 0, so time stands still and does not run backwards.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    float t0 = Time::time();
    frames(5);
    EXPECT_EQ(Time::time(), t0);
    Time::setTimeScale(1.0f);
    // Enough equal frames for the smoothed value to settle at 0.02 after the differently timed
    // ones before.
    frames(60, 0.02);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.02, 1e-4);
}

TEST_F(TimeTest, TimeSinceLevelLoadStartsAtTheLoad) {
    frames(30);
    loadBuilt("Next", [] {});
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0 / 60, 1e-5);  // one frame since the load
    // The 30 frames give 0.5 s and the frames run by loadBuilt push it beyond, so the total clock
    // was not reset by the load.
    EXPECT_GT(Time::time(), 0.5f);
}

}  // namespace
}  // namespace ovalune
