// GUITexture: the legacy screen-space picture: a texture tinted by a colour, placed by its
// transform in viewport coordinates and by a pixel inset.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"

namespace ovalune {

class GUITexture : public Behaviour {
    OVALUNE_COMPONENT(GUITexture)

    std::shared_ptr<Texture> texture;
    /// 50% grey is the untinted colour of this kind of picture (it draws at twice the colour).
    Color color{0.5f, 0.5f, 0.5f, 0.5f};
    /// Pixels added to the rect that the transform's position and scale give.
    Rect pixelInset;

    void fields(Fields& f) override;

    /// The picture's rect on the screen, in pixels (origin bottom-left): the transform's position
    /// (x, y as viewport coordinates) and scale (as a fraction of the screen) give a rect centred
    /// on the position, to which the inset is added. Pictures with a larger position z draw in front.
    Rect getScreenRect() const;
    /// True when `screen` (pixels) falls on the picture.
    bool hitTest(glm::vec2 screen) const { return getScreenRect().contains(screen); }
};

}  // namespace ovalune
