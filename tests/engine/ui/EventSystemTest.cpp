// EventSystemTest: which control a tap reaches (topmost by canvas order, then hierarchy), blocking
// by non-interactable controls, press-and-release on the same control, the selection, scripted
// clicks, scroll views and sliders following the pointer, and the UI taking presses from colliders
// wherever a raycast-target graphic lies (overlay canvases over camera canvases over the world).
#include <gtest/gtest.h>

#include <functional>

#include "../physics/Probe2D.h"
#include "UiKit.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace ovalune {
namespace {

using test::Layout;

class EventSystemTest : public test::UiFixture {};

struct Overlap {
    const char* name;
    std::function<void(Button& under, Button& over)> setup;
    std::vector<std::string> clicked;
};

// "Under" and "Over" cover the same spot; "Over" is the later sibling.
const Overlap kOverlaps[] = {
    {"LaterSiblingIsOnTop", [](Button&, Button&) {}, {"Over"}},
    {"LowerCanvasOrderLosesThoughLaterInTheHierarchy",
     [](Button&, Button& over) {
         GameObject& back = GameObject::create("BackCanvas");
         back.addComponent<Canvas>().sortingOrder = -1;
         over.transform().setParent(&back.transform(), false);
     },
     {"Under"}},
    {"NonInteractableOnTopBlocks", [](Button&, Button& over) { over.setInteractable(false); }, {}},
    {"DisabledButtonsImageStillBlocks", [](Button&, Button& over) { over.setEnabled(false); }, {}},
    {"NoRaycastTargetLetsThrough",
     [](Button&, Button& over) { over.getComponent<Image>()->raycastTarget = false; },
     {"Under"}},
    {"InactiveIsNotThere", [](Button&, Button& over) { over.gameObject().setActive(false); }, {"Under"}},
    {"PlainImageOnTopBlocks",
     [](Button&, Button&) {
         GameObject& cover = GameObject::create("Cover");
         cover.transform().setParent(&GameObject::find("Canvas")->transform(), false);
         cover.addComponent<Image>();
     },
     {}},
};

TEST_F(EventSystemTest, TapReachesTheTopmostInteractableControl) {
    for (const Overlap& c : kOverlaps) {
        SCOPED_TRACE(c.name);
        loadBuilt(c.name, [] {});
        canvas = &makeCanvas("Canvas", 0);
        Button& under = button("Under", *canvas);
        Button& over = button("Over", *canvas);
        c.setup(under, over);
        clicks.clear();
        tap(kCentre);
        EXPECT_EQ(clicks, c.clicked);
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameControl) {
    button("Left", *canvas, {.position = {-200, 0}});
    button("Right", *canvas, {.position = {200, 0}});
    glm::vec2 left = kCentre + glm::vec2(-200, 0), right = kCentre + glm::vec2(200, 0);

    press(left);
    moveTo(right);
    release(right);
    EXPECT_TRUE(clicks.empty()) << "released over another button";

    press(left);
    moveTo(kCentre);
    moveTo(left + glm::vec2(30, 0));
    release(left + glm::vec2(30, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left"})) << "left and came back";

    // The selection follows presses: a control pressed is selected, a press on nothing clears it.
    EventSystem& es = *EventSystem::current();
    EXPECT_EQ(es.currentSelectedGameObject(), GameObject::find("Left"));
    tap({10, 10});
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
    EXPECT_TRUE(EventSystem::click(*GameObject::find("Right")));
    EXPECT_EQ(es.currentSelectedGameObject(), GameObject::find("Right"));
}

TEST_F(EventSystemTest, ScriptedClickActsOnlyOnAClickableControl) {
    Button& ok = button("Ok", *canvas);
    std::string why;
    EXPECT_TRUE(EventSystem::click(ok.gameObject(), &why));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));

    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        const char* reason;
    };
    const Case cases[] = {
        {"NotInteractable", [&] { ok.setInteractable(false); }, [&] { ok.setInteractable(true); }, "is not interactable"},
        {"Disabled", [&] { ok.setEnabled(false); }, [&] { ok.setEnabled(true); }, "has its Button disabled"},
        {"Inactive", [&] { ok.gameObject().setActive(false); }, [&] { ok.gameObject().setActive(true); }, "is inactive"},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_FALSE(EventSystem::click(ok.gameObject(), &why)) << c.name;
        EXPECT_EQ(why, "/Canvas/Ok " + std::string(c.reason)) << c.name;
        c.undo();
    }
    EXPECT_FALSE(EventSystem::click(canvas->gameObject(), &why));
    EXPECT_EQ(why, "/Canvas has no Button or Toggle");
    EXPECT_EQ(clicks.size(), 1u);
}

// A 200 x 200 viewport (clipping) over a 200 x 600 content anchored at its top, holding
// three 200 x 200 entries from the top down.
class ScrollFixture : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        RectTransform& view = element("View", *canvas, {.size = {200, 200}});
        view.gameObject().addComponent<Image>();
        view.gameObject().addComponent<RectMask2D>();
        content = &element("Content", view, {{0, 1}, {1, 1}, {0, 600}, {0, 0}, {0.5f, 1}});
        for (int i = 0; i < 3; ++i)
            button("Entry" + std::to_string(i), *content, {{0.5f, 1}, {0.5f, 1}, {200, 200}, {0, -100.0f - 200 * i}});
        scroll = &view.gameObject().addComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = MovementType::Clamped;
        scroll->inertia = false;
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollFixture, DragMovesTheContentAndIsNoTap) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "at the top";
    tap(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Entry0"}));

    clicks.clear();
    // The drag starts once the pointer has left the press by the threshold, and follows from there.
    press(kCentre);
    moveTo(kCentre + glm::vec2(0, 40));
    moveTo(kCentre + glm::vec2(0, 140));
    release(kCentre + glm::vec2(0, 140));
    EXPECT_TRUE(clicks.empty()) << "dragging the list cancels the tap on the entry";
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4);

    // Clamped at the bottom: 400 of the content's 600 can be hidden.
    press(kCentre);
    moveTo(kCentre + glm::vec2(0, 20));
    moveTo(kCentre + glm::vec2(0, 900));
    release(kCentre + glm::vec2(0, 900));
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
    tap(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Entry2"}));

    // Setting the position from code; entries scrolled out of the viewport cannot be tapped.
    clicks.clear();
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
    tap(kCentre + glm::vec2(0, -150));  // below the viewport, where Entry1 lies hidden
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollFixture, ElasticContentSpringsBackAfterTheDrag) {
    scroll->movementType = MovementType::Elastic;
    press(kCentre);
    moveTo(kCentre + glm::vec2(0, -20));
    moveTo(kCentre + glm::vec2(0, -100));  // pulling the top edge down by 80, past the start
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -80) << "an overstretched view follows the pointer less and less";
    release(kCentre + glm::vec2(0, -100));
    runFor(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(EventSystemTest, SliderFollowsThePressAndTheDrag) {
    RectTransform& track = element("Track", *canvas, {.size = {200, 20}});
    track.gameObject().addComponent<Image>();
    RectTransform& fill = element("Fill", track, {{0, 0}, {1, 1}, {0, 0}});
    Slider& slider = track.gameObject().addComponent<Slider>();
    slider.fillRect = &fill;
    std::vector<float> heard;
    slider.onValueChanged.addListener([&](float v) { heard.push_back(v); });

    press(kCentre + glm::vec2(-50, 0));  // a quarter along
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4);
    moveTo(kCentre + glm::vec2(50, 0));
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4);
    EXPECT_NEAR(fill.anchorMax().x, 0.75f, 1e-4) << "the fill stretches to the value";
    moveTo(kCentre + glm::vec2(400, 0));
    release(kCentre + glm::vec2(400, 0));
    EXPECT_FLOAT_EQ(slider.value(), 1) << "clamped at the end of the track";
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(heard.back(), 1);

    slider.setInteractable(false);
    press(kCentre);
    release(kCentre);
    EXPECT_FLOAT_EQ(slider.value(), 1) << "a non-interactable slider ignores the pointer";
}

// The UI sits over a 2D room: a wide collider across the middle of an orthographic view.
class UiOverColliderTest : public test::Physics2DFixture {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        Physics2DFixture::SetUp();
        box("Table", {0, 0}, {8, 2});
        GameObject& c = GameObject::create("Canvas");
        c.addComponent<Canvas>();
        GameObject& b = GameObject::create("Btn");
        b.transform().setParent(&c.transform(), false);
        b.addComponent<Image>();
        button = &b.addComponent<Button>();
        button->onClick.addListener([this] { ++clicks; });
    }
    void TearDown() override {
        Physics2DFixture::TearDown();
        Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    void tapScreen(glm::vec2 at) {
        InputSource::pointerMove(at);
        InputSource::pointerButton(0, true);
        frames(1);
        frames(1);
        InputSource::pointerButton(0, false);
        frames(1);
    }
    /// A button of `size` pixels at the centre of `parent`, counted in `clicked` under its name.
    void centredButton(const std::string& name, GameObject& parent, glm::vec2 size) {
        GameObject& g = GameObject::create(name);
        g.transform().setParent(&parent.transform(), false);
        g.addComponent<RectTransform>().setSizeDelta(size);
        g.addComponent<Image>();
        g.addComponent<Button>().onClick.addListener([this, name] { clicked.push_back(name); });
    }
    Button* button = nullptr;
    int clicks = 0;
    std::vector<std::string> clicked;
};

TEST_F(UiOverColliderTest, ButtonOverAColliderTakesThePress) {
    tapScreen({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(test::Probe2D::heard().empty()) << "no down, drag or up reached the collider";

    tapScreen(screenOf({3, 0}));  // on the table, beside the button
    EXPECT_EQ(test::Probe2D::count("MouseDown", "Table"), 1);
    EXPECT_EQ(test::Probe2D::count("MouseUpAsButton", "Table"), 1);

    test::Probe2D::heard().clear();
    button->setInteractable(false);
    tapScreen({640, 360});
    EXPECT_TRUE(test::Probe2D::heard().empty()) << "a greyed-out button still covers what lies beneath";
    EXPECT_EQ(clicks, 1);

    button->gameObject().setActive(false);
    tapScreen({640, 360});
    EXPECT_EQ(test::Probe2D::count("MouseDown", "Table"), 1) << "with the button gone the table is pressed";
}

// A full-screen element laid over the room, beside the button: what it holds decides whether the
// table behind it hears the press.
struct Cover {
    const char* name;
    std::function<void(GameObject& cover)> make;
    bool tableHears;
};
const Cover kCovers[] = {
    {"ImageWithoutAControl", [](GameObject& g) { g.addComponent<Image>(); }, false},
    {"ClearImage", [](GameObject& g) { g.addComponent<Image>().color = Color::clear(); }, false},
    {"Text", [](GameObject& g) { g.addComponent<Text>().text = "Tip"; }, false},
    {"RawImage", [](GameObject& g) { g.addComponent<RawImage>(); }, false},
    {"ImageNotARaycastTarget", [](GameObject& g) { g.addComponent<Image>().raycastTarget = false; }, true},
    {"BareRectangle", [](GameObject&) {}, true},
    {"DisabledImage", [](GameObject& g) { g.addComponent<Image>().setEnabled(false); }, true},
};

TEST_F(UiOverColliderTest, AnyRaycastTargetGraphicCoversTheWorldBehindIt) {
    for (const Cover& c : kCovers) {
        SCOPED_TRACE(c.name);
        test::Probe2D::heard().clear();
        GameObject& cover = GameObject::create("Cover");
        cover.transform().setParent(&GameObject::find("Canvas")->transform(), false);
        RectTransform& rt = cover.addComponent<RectTransform>();
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({1, 1});
        rt.setSizeDelta({0, 0});
        c.make(cover);
        frames(1);
        tapScreen(screenOf({3, 0}));
        EXPECT_EQ(test::Probe2D::count("MouseDown", "Table"), c.tableHears ? 1 : 0);
        EXPECT_EQ(test::Probe2D::count("MouseUp", "Table"), c.tableHears ? 1 : 0);
        destroy(cover);
        frames(1);
    }
}

TEST_F(UiOverColliderTest, OverlayCanvasOverCameraCanvasOverTheWorld) {
    // The overlay's button (100 x 100 at the centre) lies over a wider button on a canvas seen
    // through the main camera, which sorts higher: overlays still come first.
    button->gameObject().setActive(false);
    centredButton("Small", *GameObject::find("Canvas"), {100, 100});
    GameObject& back = GameObject::create("CameraCanvas");
    Canvas& c = back.addComponent<Canvas>();
    c.renderMode = RenderMode::ScreenSpaceCamera;
    c.worldCamera = camera;
    c.planeDistance = 5;  // in front of the table
    c.sortingOrder = 10;
    centredButton("Wide", back, {300, 300});
    frames(1);

    tapScreen({640, 360});
    tapScreen({640 + 120, 360});
    tapScreen(screenOf({3.5f, 0}));  // 252 px right of the centre: the table alone
    EXPECT_EQ(clicked, (std::vector<std::string>{"Small", "Wide"}));
    EXPECT_EQ(test::Probe2D::count("MouseDown", "Table"), 1);
    EXPECT_EQ(test::Probe2D::count("MouseUpAsButton", "Table"), 1);
}

}  // namespace
}  // namespace ovalune
