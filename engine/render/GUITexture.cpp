// GUITexture: a tinted screen-space picture.
#include "engine/render/GUITexture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace ovalune {

// Works out the pixel rectangle of a screen picture from its transform and inset; hitTest tests
// points against the same rectangle.
OVALUNE_REGISTER_COMPONENT(GUITexture)

void GUITexture::fields(Fields& f) {
    f("texture", texture);
    f("color", color);
    f("pixelInset", pixelInset);
}

Rect GUITexture::getScreenRect() const {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    glm::vec3 p = transform().position();
    glm::vec3 s = transform().localScale();
    float w = s.x * sw, h = s.y * sh;
    // On an 800 by 600 screen, position (0.5, 0.5), scale (0.25, 0.5) and no inset give corner
    // (300, 150), size 200 by 300.
    return Rect(p.x * sw - w * 0.5f + pixelInset.x, p.y * sh - h * 0.5f + pixelInset.y, w + pixelInset.width,
                h + pixelInset.height);
}

}  // namespace ovalune
