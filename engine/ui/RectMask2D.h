// RectMask2D: clips the UI elements below it to its own rectangle, for drawing and for the
// pointer (a scroll view's entries scrolled out of sight cannot be tapped).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ovalune {

class RectMask2D : public Behaviour {
    OVALUNE_COMPONENT(RectMask2D)

    /// True when the screen point lies inside the mask (always, when the mask is off).
    bool passes(glm::vec2 screen) const;
};

}  // namespace ovalune
