// Time: the frame clock (scaled and unscaled), the fixed step and the time scale.
#pragma once

#include <cstdint>

namespace ovalune {

/// The clock of the running engine. All values in seconds.
class Time {
public:
    /// Scaled duration of this frame (the fixed step inside FixedUpdate), at most 1/3 s times the scale.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// deltaTime smoothed over recent frames.
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    /// Scaled time at the start of this frame, since the engine started.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float fixedTime();
    static float timeScale();
    /// 0 freezes scaled time; negative values are clamped to 0.
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
    static bool inFixedTimeStep();
};

/// The state behind Time, owned by the engine.
struct TimeState {
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;
    double time = 0, unscaledTime = 0, fixedTime = 0, levelLoadTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace ovalune
