// CanvasLayoutTest: the frame's layout pass over canvases that have stood still for a while: each
// change the pass must follow reaches the Transforms within the next frames, and canvases with
// nothing changing write nothing at all (so stamp-keyed caches elsewhere stay asleep).
#include <gtest/gtest.h>

#include <functional>

#include "UiKit.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

namespace ovalune {
namespace {

using test::Layout;

class CanvasLayoutTest : public test::UiFixture {
protected:
    // The Transform as the frame left it: reading the rectangle would bring it up to date itself.
    static glm::vec2 local(const Component& c) { return glm::vec2(c.transform().localPosition()); }
};

struct Change {
    const char* name;
    std::function<void(Canvas& canvas)> before;  // set up, then a few idle frames
    std::function<void(Canvas& canvas)> change;
    glm::vec2 corner;  // where the upper-right child's Transform must be afterwards
};

CanvasScaler& scaler(Canvas& c, float factor) {
    CanvasScaler& s = c.gameObject().addComponent<CanvasScaler>();
    s.scaleFactor = factor;
    return s;
}

// The canvas covers the 1280 x 720 screen; "Corner" hangs from its upper-right corner.
const Change kChanges[] = {
    {"ScreenResized", [](Canvas&) {}, [](Canvas&) { Screen::setSize(1000, 600); }, {500, 300}},
    {"ScalerAdded", [](Canvas&) {}, [](Canvas& c) { scaler(c, 2); }, {320, 180}},
    {"ScalerFieldWritten", [](Canvas& c) { scaler(c, 2); },
     [](Canvas& c) { c.getComponent<CanvasScaler>()->scaleFactor = 4; }, {160, 90}},
    {"ScalerSwitchedOff", [](Canvas& c) { scaler(c, 2); },
     [](Canvas& c) { c.getComponent<CanvasScaler>()->setEnabled(false); }, {640, 360}},
    {"ScalerDestroyed", [](Canvas& c) { scaler(c, 2); },
     [](Canvas& c) { destroy(*c.getComponent<CanvasScaler>()); }, {640, 360}},
};

TEST_F(CanvasLayoutTest, IdleCanvasFollowsEachChangeOnTheNextFrames) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        Screen::setSize(1280, 720);
        loadBuilt(c.name, [] {});
        canvas = &makeCanvas("Canvas", 0);
        RectTransform& corner = element("Corner", *canvas, {{1, 1}, {1, 1}, {100, 50}, {0, 0}, {1, 1}});
        c.before(*canvas);
        frames(5);
        c.change(*canvas);
        frames(2);  // a destroy lands at the end of the first
        EXPECT_NEAR(local(corner).x, c.corner.x, 1e-3f);
        EXPECT_NEAR(local(corner).y, c.corner.y, 1e-3f);
    }
}

// A nested canvas is laid out by its root until the root canvas goes; then it is a root itself
// and fills the screen.
TEST_F(CanvasLayoutTest, NestedCanvasBecomesARootWhenItsParentCanvasGoes) {
    RectTransform& inner = element("Inner", *canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {0.5f, 0.5f}});
    inner.gameObject().addComponent<Canvas>();
    RectTransform& corner = element("Corner", inner, {{1, 1}, {1, 1}, {10, 10}, {0, 0}, {1, 1}});
    frames(5);
    EXPECT_NEAR(local(corner).x, 100, 1e-3f);
    canvas->setEnabled(false);
    frames(1);
    EXPECT_NEAR(local(corner).x, 640, 1e-3f);
    EXPECT_NEAR(local(corner).y, 360, 1e-3f);
}

// Switched off while the screen changed, a rectangle (with no graphic of its own) catches up
// when it is switched back on.
TEST_F(CanvasLayoutTest, RectangleSwitchedOnCatchesUpWithAResize) {
    RectTransform& corner = element("Corner", *canvas, {{1, 1}, {1, 1}, {100, 50}, {0, 0}, {1, 1}});
    frames(2);
    corner.gameObject().setActive(false);
    Screen::setSize(1000, 600);
    frames(3);
    corner.gameObject().setActive(true);
    frames(1);
    EXPECT_NEAR(local(corner).x, 500, 1e-3f);
    EXPECT_NEAR(local(corner).y, 300, 1e-3f);
}

// A camera canvas is re-fitted when a field of its camera is written from code.
TEST_F(CanvasLayoutTest, CameraCanvasFollowsItsCameraFields) {
    Camera& cam = GameObject::create("UICamera").addComponent<Camera>();
    cam.fieldOfView = 60;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = &cam;
    canvas->planeDistance = 10;
    frames(5);
    cam.fieldOfView = 90;  // tan(45 degrees) = 1
    frames(1);
    EXPECT_NEAR(canvas->transform().localScale().x, 2.0f * 10 / 720, 1e-6f);
    canvas->planeDistance = 20;
    frames(1);
    EXPECT_NEAR(canvas->transform().position().z, 20, 1e-4f);
    EXPECT_NEAR(canvas->transform().localScale().x, 2.0f * 20 / 720, 1e-6f);
}

// Several root canvases of every kind, one under a turned and scaled plain object, a nested one
// and an animated-looking hierarchy of rectangles: once laid out, idle frames write no Transform.
TEST_F(CanvasLayoutTest, IdleCanvasesWriteNothing) {
    Canvas& second = makeCanvas("Second", 1);
    second.gameObject().addComponent<CanvasScaler>().uiScaleMode = UIScaleMode::ScaleWithScreenSize;
    GameObject& holder = GameObject::create("Holder");
    holder.transform().setPosition({3.3f, -1.7f, 2.1f});
    holder.transform().setEulerAngles({10, 20, 30});
    holder.transform().setLocalScale({0.7f, 1.3f, 0.9f});
    Canvas& held = makeCanvas("Held", 2);
    held.transform().setParent(&holder.transform());
    Camera& cam = GameObject::create("UICamera").addComponent<Camera>();
    Canvas& facing = makeCanvas("Facing", 3);
    facing.renderMode = RenderMode::ScreenSpaceCamera;
    facing.worldCamera = &cam;
    for (Canvas* c : {canvas, &second, &held, &facing}) {
        RectTransform& panel = element("Panel", *c, {{0, 0}, {1, 1}, {-20, -20}, {0, 0}, {0.5f, 0.5f}});
        RectTransform& inner = element("Inner", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {0, 0}, {0.5f, 0.5f}});
        inner.gameObject().addComponent<Canvas>();
        element("Leaf", inner, {{1, 0}, {1, 0}, {5, 5}, {1.1f, 2.3f}, {0, 0}});
    }
    frames(3);
    std::uint64_t settled = Transform::latestStamp();
    frames(5);
    EXPECT_EQ(Transform::latestStamp(), settled);
}

}  // namespace
}  // namespace ovalune
