// Image: a UI sprite, tinted by its colour; a filled image shows only fillAmount (0..1) of it
// (loading bars, health bars). Sliced images keep the sprite's border at its size and stretch
// the middle (frames, buttons); tiled ones repeat the middle at its size.
#pragma once

#include <memory>

#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

OVALUNE_ENUM(ImageType, Simple, Sliced, Tiled, Filled)
OVALUNE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

class Image : public Graphic {
    OVALUNE_COMPONENT(Image)

    std::shared_ptr<Sprite> sprite;  // none: a flat rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;          // which edge or corner the fill starts from (0: left / bottom / first corner)
    bool fillClockwise = true;   // radial fills
    bool preserveAspect = false;
    bool fillCenter = true;      // sliced and tiled: draw the middle, not only the border

    void fields(Fields& f) override;
    void Awake() override;
    static void operations(Operations<Image>& o);

    /// Share of the image shown when Filled: 0..1, values outside are clamped.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    /// Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
    void setNativeSize();

private:
    float fillAmount_ = 1;
};

}  // namespace ovalune
