// RawImage: a UI picture straight from a texture (ad images, captured screens), tinted by its colour.
#pragma once

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

class RawImage : public Graphic {
    OVALUNE_COMPONENT(RawImage)

    std::shared_ptr<Texture> texture;  // none: a flat rectangle of the colour
    Rect uvRect{0, 0, 1, 1};           // the part of the texture shown, normalised

    void fields(Fields& f) override;
    /// Sizes the rectangle to the texture's pixel size (nothing without a texture).
    void setNativeSize();
};

}  // namespace ovalune
