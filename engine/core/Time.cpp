/*
 * Answers every clock query from the running engine's TimeState, so the values change only when
 * that state does. Inside a fixed step, deltaTime and time switch to the fixed clock, which lets
 * the same code run in either phase.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace ovalune {

namespace {
TimeState& t() { return Engine::current().time(); }
}  // namespace

float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return t().smoothDeltaTime; }
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
// The step never drops below 0.0001 s, so zero, negative and NaN inputs all become that minimum.
void Time::setFixedDeltaTime(float s) { t().fixedDeltaTime = s > 0.0001f ? s : 0.0001f; }
float Time::time() { return static_cast<float>(t().inFixedStep ? t().fixedTime : t().time); }
double Time::timeAsDouble() { return t().time; }
float Time::unscaledTime() { return static_cast<float>(t().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(t().unscaledTime); }
// Subtract as doubles and narrow last, which keeps short spans precise after a long run.
float Time::timeSinceLevelLoad() { return static_cast<float>(t().time - t().levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(t().fixedTime); }
float Time::timeScale() { return t().timeScale; }
void Time::setTimeScale(float s) { t().timeScale = s < 0 ? 0 : s; }
std::int64_t Time::frameCount() { return t().frameCount; }
bool Time::inFixedTimeStep() { return t().inFixedStep; }

}  // namespace ovalune
