// RectTransformTest: rectangles from anchors, pivot, size delta and anchored position; layouts
// following a parent's resize and a moved Transform; canvases scaled to the screen, as an
// overlay and in front of a camera.
#include <gtest/gtest.h>

#include "UiKit.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

namespace ovalune {
namespace {

using test::Layout;

// Lays out elements under the fixture's 1280 x 720 overlay canvas and compares the results with
// numbers worked out by hand. The anchor and scaling tests run over tables of cases; the others
// change one panel or a camera step by step. Besides the layout values, several tests read the
// pixel corners, so the path from anchors through canvas scale to the screen is covered as well.
// No test runs a frame between a change and the read that follows it, so the getters have to give
// up-to-date results on demand.
void expectVec(glm::vec2 actual, glm::vec2 expected, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

class RectTransformTest : public test::UiFixture {};

// The layout goes in and the other two come out: the resolved size, and the pivot's place measured
// from the parent's pivot.
struct AnchorCase {
    const char* name;
    Layout layout;
    glm::vec2 size, localPosition;
};

// Under a 1200 x 700 panel with its pivot in the middle (its rect spans -600..600, -350..350).
const AnchorCase kAnchorCases[] = {
    {"JoinedAtTheCentre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {0.5f, 0.5f}}, {100, 50}, {10, 20}},
    {"StretchedAcross", {{0, 0.5f}, {1, 0.5f}, {-100, 40}, {0, 0}, {0.5f, 0.5f}}, {1100, 40}, {0, 0}},
    {"TopLeftCorner", {{0, 1}, {0, 1}, {200, 100}, {20, -30}, {0, 1}}, {200, 100}, {-580, 320}},
    {"FullStretchPivotLowerLeft", {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}, {1200, 700}, {-600, -350}},
    {"StretchedWithPivotAtTheTop", {{0, 0}, {1, 1}, {-20, -20}, {0, 0}, {0.5f, 1}}, {1180, 680}, {0, 350}},
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    // The size delta is added to the stretched 1280 x 720, giving 1280 - 80 = 1200 by 720 - 20 =
    // 700. Every expected value in the table depends on this size, hence the assertions that stop
    // the test.
    RectTransform& panel = element("Panel", *canvas, {{0, 0}, {1, 1}, {-80, -20}, {0, 0}, {0.5f, 0.5f}});
    ASSERT_FLOAT_EQ(panel.rect().width, 1200);
    ASSERT_FLOAT_EQ(panel.rect().height, 700);
    for (const AnchorCase& c : kAnchorCases) {
        RectTransform& rt = element(c.name, panel, c.layout);
        Rect r = rt.rect();
        expectVec({r.width, r.height}, c.size, c.name);
        // A rect is measured from its own pivot, so its lower-left corner is minus pivot times
        // size. TopLeftCorner, with pivot (0, 1) and size 200 x 100, starts at (0, -100).
        expectVec({r.x, r.y}, -c.layout.pivot * c.size, c.name);
        // For TopLeftCorner the anchor lies at (-600, 350) in the panel; adding the anchored
        // position (20, -30) gives (-580, 320).
        expectVec(glm::vec2(rt.transform().localPosition()), c.localPosition, c.name);
        expectVec(rt.anchoredPosition(), c.layout.position, c.name);
    }
    // On the screen (overlay: canvas units are pixels, the panel centred at 640, 360).
    auto corners = GameObject::find("TopLeftCorner")->getComponent<RectTransform>()->screenCorners();
    // The pivot lands at (640 - 580, 360 + 320) = (60, 680), which is the upper-left corner. The
    // rectangle therefore runs from (60, 580) to (260, 680), with y pointing up.
    expectVec(corners[0], {60, 580}, "lower left");
    expectVec(corners[2], {260, 680}, "upper right");
    EXPECT_TRUE(GameObject::find("TopLeftCorner")->getComponent<RectTransform>()->containsScreenPoint({61, 679}));
    EXPECT_FALSE(GameObject::find("TopLeftCorner")->getComponent<RectTransform>()->containsScreenPoint({59, 600}));
}

TEST_F(RectTransformTest, LayoutFollowsTheParentAndAMovedTransform) {
    RectTransform& panel = element("Panel", *canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}, {0.5f, 0.5f}});
    RectTransform& bar = element("Bar", panel, {{0, 0}, {1, 0}, {-20, 30}, {0, 15}, {0.5f, 0}});
    RectTransform& badge = element("Badge", panel, {{1, 1}, {1, 1}, {40, 40}, {-10, -10}, {1, 1}});

    panel.setSizeDelta({600, 300});
    EXPECT_FLOAT_EQ(bar.rect().width, 580) << "a stretched child follows its parent's width";
    // The badge hangs from the panel's upper-right corner, now 300 right of and 150 above the
    // centre, less its own offset of 10 each way.
    expectVec(glm::vec2(badge.transform().position()), {640 + 300 - 10, 360 + 150 - 10}, "corner child follows");
    expectVec(badge.anchoredPosition(), {-10, -10}, "anchored position kept");

    // Code or an animation moving the Transform moves the anchored position with it.
    bar.transform().setLocalPosition({25, -150 + 40, 0});
    // The bar's anchors lie on the bottom edge, 150 below the panel's centre, so a local y of -110
    // reads back as 40 above them.
    expectVec(bar.anchoredPosition(), {25, 40}, "moved transform");
    panel.setSizeDelta({600, 400});
    // The taller panel has its bottom edge at -200. The 40 taken over from the moved Transform is
    // kept, which puts the bar at -160.
    expectVec(glm::vec2(bar.transform().localPosition()), {25, -200 + 40}, "then follows its anchors again");

    panel.setOffsetMin({-310, -210});
    // The lower-left offset was (-300, -200), half of 600 x 400. Moving it out by 10 each way adds
    // 10 to both sizes, and the central pivot shifts by half of that.
    expectVec(panel.sizeDelta(), {610, 410}, "offsetMin grows the rectangle");
    expectVec(panel.anchoredPosition(), {-5, -5}, "towards the moved corner");
    expectVec(glm::vec2(panel.transform().localPosition()) + glm::vec2(panel.rect().x, panel.rect().y), {-310, -210},
              "the lower-left corner is where it was set");
}

struct ScaleCase {
    const char* name;
    int width, height;
    glm::vec2 reference;
    float match;
    float scale;
};

// MatchHeight gives 720 / 600 = 1.2 and MatchWidth 1280 / 800 = 1.6. At 0.5 the two ratios are
// multiplied under a square root: 2 and 1 give 1.414, and Portrait's 0.5625 and 1.778 give 1.
const ScaleCase kScaleCases[] = {
    {"DoubleTheReference", 1280, 720, {640, 360}, 0, 2},
    {"MatchHeight", 1280, 720, {800, 600}, 1, 1.2f},
    {"MatchWidth", 1280, 720, {800, 600}, 0, 1.6f},
    {"HalfWayIsTheGeometricMean", 2560, 720, {1280, 720}, 0.5f, 1.41421356f},
    {"Portrait", 720, 1280, {1280, 720}, 0.5f, 1},
};

TEST_F(RectTransformTest, ScalerFitsTheLayoutToTheScreen) {
    CanvasScaler& scaler = canvas->gameObject().addComponent<CanvasScaler>();
    scaler.uiScaleMode = UIScaleMode::ScaleWithScreenSize;
    RectTransform& corner = element("Corner", *canvas, {{1, 1}, {1, 1}, {100, 50}, {0, 0}, {1, 1}});
    RectTransform& root = *canvas->getComponent<RectTransform>();
    for (const ScaleCase& c : kScaleCases) {
        Screen::setSize(c.width, c.height);
        scaler.referenceResolution = c.reference;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.name;
        // The root's rect is in canvas units, so it is the screen size divided by the scale:
        // MatchWidth gets 1280 / 1.6 = 800 units across.
        EXPECT_NEAR(root.rect().width, c.width / c.scale, 1e-2) << c.name;
        EXPECT_NEAR(root.rect().height, c.height / c.scale, 1e-2) << c.name;
        auto px = corner.screenCorners();
        expectVec(px[2], {float(c.width), float(c.height)}, c.name, 1e-2f);
        // The element's 100 x 50 units grow with the scale; at 1.6 they cover 160 x 80 pixels, so
        // the lower-left corner is at (1120, 640).
        expectVec(px[0], {c.width - 100 * c.scale, c.height - 50 * c.scale}, c.name, 1e-2f);
    }
}

TEST_F(RectTransformTest, CameraCanvasFillsItsCameraView) {
    GameObject& camObj = GameObject::create("UICamera");
    camObj.transform().setPosition({3, 1, -5});
    Camera& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 60;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = &cam;
    canvas->planeDistance = 10;
    RectTransform& box = element("Box", *canvas, {{0, 0}, {0, 0}, {100, 100}, {200, 100}, {0, 0}});

    auto px = box.screenCorners();
    // With no scaler, canvas units still come out as pixels after passing through the camera,
    // whatever the camera's position.
    expectVec(px[0], {200, 100}, "lower left", 0.05f);
    expectVec(px[2], {300, 200}, "upper right", 0.05f);
    EXPECT_TRUE(box.containsScreenPoint({250, 150}));
    EXPECT_FALSE(box.containsScreenPoint({310, 150}));
    EXPECT_NEAR(glm::distance(canvas->transform().position(), camObj.transform().position()), 10, 1e-3f)
        << "the canvas sits planeDistance in front of the camera";

    cam.setEnabled(false);  // no camera to face: drawn as an overlay
    px = box.screenCorners();
    expectVec(px[0], {200, 100}, "overlay fallback");
}

}  // namespace
}  // namespace ovalune
