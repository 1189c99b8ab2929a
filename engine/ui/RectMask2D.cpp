// RectMask2D: rectangular clipping of UI elements.
#include "engine/ui/RectMask2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Decides whether a screen point gets through a mask by testing it against the rectangle on the
// mask's own object.
OVALUNE_REGISTER_COMPONENT(RectMask2D)

bool RectMask2D::passes(glm::vec2 screen) const {
    if (!isActiveAndEnabled()) return true;
    RectTransform* rt = getComponent<RectTransform>();
    // Without a rectangle there is nothing to clip against, so the point passes.
    return !rt || rt->containsScreenPoint(screen);
}

}  // namespace ovalune
