// Slider: a clamped value moved along a track by the pointer.
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Keeps one number within its range and shows it by moving anchors. Pointer presses and drags
// become a fraction of the track and then a value; like the setters, they end in set(), which
// clamps, drops unchanged values, redraws and then notifies. Loading writes the fields directly,
// so Awake clamps the loaded value and OnEnable draws it, neither raising the event.
OVALUNE_REGISTER_COMPONENT(Slider)

void Slider::fields(Fields& f) {
    Selectable::fields(f);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("direction", direction);
    f("minValue", minValue_);
    f("maxValue", maxValue_);
    f("wholeNumbers", wholeNumbers_);
    f("value", value_);
    f("onValueChanged", onValueChanged);
}

void Slider::operations(Operations<Slider>& o) {
    o.on("setValue", &Slider::setValue);
    o.on("setValueWithoutNotify", &Slider::setValueWithoutNotify);
    o.inherit<Selectable>();
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = clampValue(value_);  // content may hold any number
}

void Slider::OnEnable() { updateVisuals(); }

float Slider::clampValue(float v) const {
    // NaN compares false against both limits, so without this it would pass the clamp and, never
    // equal to itself, raise the event on every set.
    if (std::isnan(v)) v = minValue_;
    if (v < minValue_) v = minValue_;
    else if (v > maxValue_) v = maxValue_;
    return wholeNumbers_ ? Mathf::round(v) : v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    // Compared after clamping and rounding, so dragging past the end or within one whole step
    // raises nothing.
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    if (notify) onValueChanged.invoke(nv);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    if (Mathf::approximately(minValue_, maxValue_)) return 0;
    return Mathf::inverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float n) { setValue(Mathf::lerp(minValue_, maxValue_, n)); }

void Slider::setMinValue(float v) {
    minValue_ = v;
    set(value_, true);
    // Needed even when the value stays: set() returns early then, yet the fraction has moved. With
    // value 0.5, changing the range from 0..1 to -1..1 moves the fraction from 0.5 to 0.75.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    set(value_, true);
    updateVisuals();
}

namespace {
bool horizontalOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool reversedOf(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::updateVisuals() {
    int axis = horizontalOf(direction) ? 0 : 1;
    bool reverse = reversedOf(direction);
    float n = normalizedValue();
    // Anchors are fractions of the parent rectangle, so a fill without a parent is skipped.
    if (RectTransform* fill = fillRect.get(); fill && fill->parentRect()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        Image* image = fill->getComponent<Image>();
        // A Filled image keeps anchors 0..1 and shows the fraction itself; other fills are
        // stretched. RightToLeft at 0.25 sets lo.x to 0.75, covering the right quarter.
        if (image && image->type == ImageType::Filled) image->setFillAmount(n);
        else if (reverse) lo[axis] = 1 - n;
        else hi[axis] = n;
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get(); handle && handle->parentRect()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

void Slider::setFromPointer(glm::vec2 screen) {
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect.get()) track = f->parentRect();
    if (!track) track = getComponent<RectTransform>();
    glm::vec2 local;
    if (!track || !track->screenPointToLocal(screen, local)) return;
    Rect r = track->rect();
    int axis = horizontalOf(direction) ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Measured from the track's low edge: x = -100, width 200 and local 50 give 0.75, which
    // RightToLeft turns into 0.25.
    float n = Mathf::clamp01((local[axis] - (axis == 0 ? r.x : r.y)) / size);
    setNormalizedValue(reversedOf(direction) ? 1 - n : n);
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) {
    if (isInteractable()) setFromPointer(e.position);
}

}  // namespace ovalune
