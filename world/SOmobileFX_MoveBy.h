// SOmobileFX_MoveBy: a menu effect that drifts its object along its own axes at a steady rate.
#pragma once

#include <glm/vec3.hpp>

#include "world/SOmobileFX_Abstract.h"

namespace ovalune {

class SOmobileFX_MoveBy : public SOmobileFX_Abstract {
    OVALUNE_COMPONENT(SOmobileFX_MoveBy)

    glm::vec3 moveby{0.0f};  // units per second

    void fields(Fields& f) override;
    void Update() override;
};

}  // namespace ovalune
