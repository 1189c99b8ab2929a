// RawImage: a UI picture from a texture.
#include "engine/ui/RawImage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Fills in a raw picture's reflected fields after those of its base graphic, and sizes its
// rectangle to the part of the texture shown.
OVALUNE_REGISTER_COMPONENT(RawImage)

void RawImage::fields(Fields& f) {
    Graphic::fields(f);
    f("texture", texture);
    f("uvRect", uvRect);
}

void RawImage::setNativeSize() {
    if (!texture) return;
    // A 200 pixel wide texture with a uvRect width of 0.5 gives 100.
    if (RectTransform* rt = rectTransform())
        rt->setSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

}  // namespace ovalune
