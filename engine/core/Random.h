// Random: the one shared, seedable generator of the game, with the original engine's range rules.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace ovalune {

class Random {
public:
    static void initState(std::uint32_t seed);
    /// A float in [min, max], both ends included.
    static float range(float min, float max);
    /// An int in [min, max): the upper end is excluded; min when max == min.
    static int range(int min, int max);
    /// A float in [0, 1], both ends included.
    static float value();
    static glm::vec3 onUnitSphere();
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
};

}  // namespace ovalune
