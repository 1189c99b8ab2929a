// SOmobileFX_Rotate: a menu effect that spins its object about its own axes at a steady rate.
#pragma once

#include <glm/vec3.hpp>

#include "world/SOmobileFX_Abstract.h"

namespace ovalune {

class SOmobileFX_Rotate : public SOmobileFX_Abstract {
    OVALUNE_COMPONENT(SOmobileFX_Rotate)

    glm::vec3 rotation{0.0f};  // degrees per second

    void fields(Fields& f) override;
    void Update() override;
};

}  // namespace ovalune
