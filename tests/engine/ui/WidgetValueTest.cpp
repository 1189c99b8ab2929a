// WidgetValueTest: values that widgets keep within their ranges: fill amounts, slider values
// (range, whole numbers, reports only on change), toggles; and the text that scenarios read.
#include <gtest/gtest.h>

#include "UiKit.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace ovalune {
namespace {

// Sets widget values from code, content and taps, and checks that they are kept in range. Tables
// hold the values set and the values expected back; listeners collect the reports, so that the
// tests can tell a real change from a repeated or silent one. The last test reads a label through
// the class registry instead of through its type.
class WidgetValueTest : public test::UiFixture {};

TEST_F(WidgetValueTest, FillAmountStaysWithinZeroAndOne) {
    Image& bar = element("Bar", *canvas).gameObject().addComponent<Image>();
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}, {1, 1}};
    for (auto [set, expected] : cases) {
        bar.setFillAmount(set);
        EXPECT_FLOAT_EQ(bar.fillAmount(), expected) << set;
    }
    // A loading bar that keeps adding: it stops at full.
    bar.setFillAmount(0.9f);
    // Adds 3.2 to 0.9; the sum of 4.1 must be stored as 1.
    bar.setFillAmount(bar.fillAmount() + 200 * 0.016f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);

    loadContent("Bars", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Over", "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 3}}]}]}]})");
    EXPECT_FLOAT_EQ(GameObject::find("Over")->getComponent<Image>()->fillAmount(), 1) << "content is clamped too";
}

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float set, expected;
};

// Halves go to the even neighbour, so 2.5 becomes 2 and not 3. The last case ends at 10 because
// the range holds for whole numbers too.
const SliderCase kSliderCases[] = {
    {"AboveTheTop", 0, 1, false, 1.5f, 1},
    {"BelowTheBottom", 0, 1, false, -1, 0},
    {"Inside", 0, 1, false, 0.7f, 0.7f},
    {"OwnRange", -5, 5, false, 7, 5},
    {"WholeRoundsToNearest", 0, 10, true, 3.6f, 4},
    {"WholeHalvesToEven", 0, 10, true, 2.5f, 2},
    {"WholeAndClamped", 0, 10, true, 12.4f, 10},
};

TEST_F(WidgetValueTest, SliderValueIsClampedAndReportedOnlyWhenItChanges) {
    Slider& s = element("S", *canvas).gameObject().addComponent<Slider>();
    std::vector<float> heard;
    s.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    for (const SliderCase& c : kSliderCases) {
        s.setMinValue(c.min);
        s.setMaxValue(c.max);
        s.setWholeNumbers(c.whole);
        // Starts each case at the lower end without a report. The list is emptied afterwards
        // because changing the range can itself move the value and report it.
        s.setValueWithoutNotify(c.min);
        heard.clear();
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected) << c.name;
        // A result equal to the starting value is no change: BelowTheBottom ends at 0, where it
        // began, and must report nothing.
        EXPECT_EQ(heard, (c.expected == c.min ? std::vector<float>{} : std::vector<float>{c.expected})) << c.name;
    }

    s.setMinValue(0);
    s.setMaxValue(1);
    s.setWholeNumbers(false);
    s.setValue(0.5f);
    heard.clear();
    s.setValue(0.5f);
    s.setValueWithoutNotify(0.2f);
    EXPECT_TRUE(heard.empty()) << "no report for the same value, nor without notify";
    EXPECT_FLOAT_EQ(s.value(), 0.2f);
    // The value 0.2 lies above the new top, so it drops to 0.1 and, unlike the silent set before,
    // is reported. That is the full range, hence the normalized 1.
    s.setMaxValue(0.1f);
    EXPECT_FLOAT_EQ(s.value(), 0.1f) << "a narrowed range pulls the value in";
    EXPECT_EQ(heard, (std::vector<float>{0.1f}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
}

TEST_F(WidgetValueTest, ToggleFlipsOnClickAndFadesItsMark) {
    RectTransform& box = element("Box", *canvas);
    box.gameObject().addComponent<Image>();
    Image& mark = element("Mark", box).gameObject().addComponent<Image>();
    // The mark lies over the box, so it is kept out of pointer hits and the tap reaches the
    // toggle.
    mark.raycastTarget = false;
    Toggle& t = box.gameObject().addComponent<Toggle>();
    t.graphic = &mark;
    std::vector<bool> heard;
    t.onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    tap(kCentre);
    // The toggle starts on, so the first tap turns it off.
    EXPECT_FALSE(t.isOn());
    EXPECT_FLOAT_EQ(mark.fadeAlpha(), 0);
    tap(kCentre);
    EXPECT_TRUE(t.isOn());
    EXPECT_FLOAT_EQ(mark.fadeAlpha(), 1);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetValueTest, TextIsWhatScenariosRead) {
    Text& label = element("Label", *canvas).gameObject().addComponent<Text>();
    label.text = "Level 3";
    const ClassInfo* info = ClassInfo::find("Text");
    // The text reader is looked up by class name and may be unset, so it is checked before it is
    // called.
    ASSERT_TRUE(info && info->operations.text);
    EXPECT_EQ(info->operations.text(label), "Level 3");
}

}  // namespace
}  // namespace ovalune
