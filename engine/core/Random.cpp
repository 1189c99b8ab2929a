/*
 * Turns draws from a single std::mt19937 into floats, ints and points on or inside a unit sphere
 * or circle. The methods share this generator, so what comes out after initState() depends on the
 * order of calls across the whole program.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace ovalune {

namespace {
std::mt19937& gen() {
    static std::mt19937 g(5489u);
    return g;
}
// 2^24 + 1 evenly spaced values so that both 0 and 1 can come out.
constexpr std::uint32_t kSteps = 1u << 24;
}  // namespace

void Random::initState(std::uint32_t seed) { gen().seed(seed); }

float Random::value() {
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    return static_cast<float>(d(gen())) / static_cast<float>(kSteps);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    // Equal bounds make no draw, so the shared sequence does not advance.
    if (max == min) return min;
    if (max > min) {
        std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
        return static_cast<int>(d(gen()));
    }
    // Reversed bounds: (max, min], mirroring the forward rule.
    std::uniform_int_distribution<long long> d(static_cast<long long>(max) + 1, min);
    // For example, range(5, 2) gives 3, 4 or 5.
    return static_cast<int>(d(gen()));
}

glm::vec3 Random::onUnitSphere() {
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (;;) {
        glm::vec3 v(n(gen()), n(gen()), n(gen()));
        float len = glm::length(v);
        if (len > 1e-6f) return v / len;
    }
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre: a draw of 0.125 gives radius 0.5.
glm::vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

glm::vec2 Random::insideUnitCircle() {
    float a = range(0.0f, 6.2831853f);
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

}  // namespace ovalune
