// CanvasScaler: the scale factor of a canvas from the screen size.
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Mathf.h"

namespace ovalune {

// Works out how many screen pixels one canvas unit takes, and bumps the canvas layout counter
// whenever the scaler's fields are visited or it comes or goes.
OVALUNE_REGISTER_COMPONENT(CanvasScaler)

void CanvasScaler::fields(Fields& f) {
    Canvas::layoutChanged();  // a visit may write them
    f("uiScaleMode", uiScaleMode);
    f("scaleFactor", scaleFactor);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
}

void CanvasScaler::OnEnable() { Canvas::layoutChanged(); }
void CanvasScaler::OnDisable() { Canvas::layoutChanged(); }
void CanvasScaler::OnDestroy() { Canvas::layoutChanged(); }

float CanvasScaler::scaleFor(glm::vec2 pixels) const {
    if (uiScaleMode == UIScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A size of zero or less has no usable logarithm, so such a canvas gets scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return 1.0f;
    float logWidth = std::log2(pixels.x / referenceResolution.x);
    float logHeight = std::log2(pixels.y / referenceResolution.y);
    // Example: 1600x600 pixels against 800x600 give logs 1 and 0; a match of 0.5 blends them to
    // 0.5, a scale of about 1.41.
    return std::exp2(Mathf::lerp(logWidth, logHeight, matchWidthOrHeight));
}

}  // namespace ovalune
