// PointerEventData: what the event system tells a widget about the pointer it is handling.
#pragma once

#include <glm/glm.hpp>

namespace ovalune {

struct PointerEventData {
    glm::vec2 position{0.0f};       // screen pixels now (origin lower left)
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};          // movement since the last frame
};

}  // namespace ovalune
