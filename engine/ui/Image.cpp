// Image: a UI sprite with an optional fill.
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Exposes a sprite's drawing settings as fields and two of its setters as named operations.
OVALUNE_REGISTER_COMPONENT(Image)

void Image::fields(Fields& f) {
    Graphic::fields(f);
    f("sprite", sprite);
    f("type", type);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillClockwise", fillClockwise);
    // A visit can write this without clamping; Awake brings it back into range.
    f("fillAmount", fillAmount_);
    f("preserveAspect", preserveAspect);
    f("fillCenter", fillCenter);
}

void Image::Awake() {
    Graphic::Awake();
    fillAmount_ = Mathf::clamp01(fillAmount_);  // content may hold any number
}

void Image::operations(Operations<Image>& o) {
    o.on("setFillAmount", &Image::setFillAmount);
    o.on("setNativeSize", &Image::setNativeSize);
}

// Out-of-range amounts are pulled to the nearest end: 1.4 becomes 1.
void Image::setFillAmount(float amount) { fillAmount_ = Mathf::clamp01(amount); }

void Image::setNativeSize() {
    if (!sprite) return;
    // A 64 by 32 sprite rect sets a size delta of 64 by 32.
    if (RectTransform* rt = rectTransform()) rt->setSizeDelta({sprite->rect.width, sprite->rect.height});
}

}  // namespace ovalune
