// CanvasScaler: how big a canvas unit is on the screen, so that a layout made for one resolution
// fits another.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_ENUM(UIScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class CanvasScaler : public Behaviour {
    OVALUNE_COMPONENT(CanvasScaler)

    UIScaleMode uiScaleMode = UIScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                    // ConstantPixelSize: pixels per canvas unit
    glm::vec2 referenceResolution{800, 600};  // ScaleWithScreenSize: the size the layout was made for
    float matchWidthOrHeight = 0;             // 0 scales with the width, 1 with the height, between: a blend

    void fields(Fields& f) override;
    /// A scaler coming or going changes its canvas's layout (and the canvas's cached lookup of it).
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Pixels per canvas unit for a canvas covering `pixels`. ScaleWithScreenSize blends the
    /// width and height ratios logarithmically, so halving one and doubling the other at 0.5 gives 1.
    float scaleFor(glm::vec2 pixels) const;
};

}  // namespace ovalune
