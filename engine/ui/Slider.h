// Slider: a UI control holding a value between minValue and maxValue (0..1 unless set), moved by
// pressing and dragging along it; it reports every change of the value.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class RectTransform;

OVALUNE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable {
    OVALUNE_COMPONENT(Slider)

    Ref<RectTransform> fillRect;    // stretched from the start to the value (or its image filled)
    Ref<RectTransform> handleRect;  // placed at the value; its parent is the track the pointer moves along
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Called with the new value whenever it changes (not by setValueWithoutNotify).
    UIEvent<float> onValueChanged;

    void fields(Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    static void operations(Operations<Slider>& o);

    /// Always within minValue..maxValue, and whole when wholeNumbers.
    float value() const { return value_; }
    /// Clamps (and rounds) `v`; reports the change when the value differs.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    bool handlesDrag() const override { return true; }

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(glm::vec2 screen);

    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace ovalune
