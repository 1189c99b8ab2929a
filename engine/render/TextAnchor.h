// TextAnchor: which point of a block of text sits at its position (3D text, UI text).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
             LowerCenter, LowerRight)

/// The anchor as a normalised point of the text's box: (0, 0) lower left, (1, 1) upper right.
inline glm::vec2 anchorPivot(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace ovalune
