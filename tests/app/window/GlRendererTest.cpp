// GlRenderer: what the window draws of cameras, canvases, sprites, meshes and textures, checked
// on the pixels of real frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowFixture.h"
#include "app/window/AdScreen.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace ovalune::test {
namespace {

// A camera with a black background and an overlay canvas in screen pixels (no scaler).
Json uiScene(Json elements) {
    // The camera sits at z = -10 and clears to opaque black, so a pixel of 0, 0, 0 in the UI tests
    // means that nothing was drawn there. The elements become children of the canvas and must come
    // as an array, even when there is just one.
    return Json{{"objects",
                 {Json{{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -10}},
                       {"components",
                        {{{"type", "Camera"},
                          {"fields", {{"orthographic", true}, {"backgroundColor", {0, 0, 0, 1}}}}}}}},
                  Json{{"name", "Canvas"},
                       {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                       {"children", std::move(elements)}}}}};
}

// A UI element of `size` pixels centred `offset` pixels from the screen's centre.
Json element(const std::string& name, glm::vec2 offset, glm::vec2 size, Json components, Json children = Json::array()) {
    // Only the position and the size are written. The anchors keep their defaults, and the tests
    // count on these making anchoredPosition an offset from the middle of the parent.
    Json rt = {{"type", "RectTransform"},
               {"fields", {{"anchoredPosition", {offset.x, offset.y}}, {"sizeDelta", {size.x, size.y}}}}};
    // Inserting at the front puts the RectTransform ahead of the graphic in the component list, as
    // on the canvas itself. The components must be a JSON array, since insert throws on anything
    // else.
    components.insert(components.begin(), rt);
    return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// The extra fields are merged last, so a key that appears in both, even the colour, takes the
// value from extra.
Json image(Color c, Json extra = Json::object()) {
    Json f = {{"color", {c.r, c.g, c.b, c.a}}};
    f.update(extra);
    return Json{{"type", "Image"}, {"fields", f}};
}

// Half of the 1280 x 720 window. The fixed pixel positions in these tests hold for that size
// alone.
constexpr glm::vec2 kCentre(640, 360);

}  // namespace

class GlRendererTest : public WindowFixture {};

// The floats of the background become bytes by multiplying by 255: 0.2 gives 51, 0.4 gives 102 and
// 0.6 gives 153.
TEST_F(GlRendererTest, FrameHasTheWindowsSizeAndTheCamerasBackground) {
    loadContent("Plain", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera", "fields": {"backgroundColor": [0.2, 0.4, 0.6, 1]}}]}]})");
    Picture p = shoot();
    // A picture of the wrong size ends the test here, before pixels are read at positions that
    // might lie outside it.
    ASSERT_EQ(p.width, Screen::width());
    ASSERT_EQ(p.height, Screen::height());
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.at(10, 10), glm::ivec3(51, 102, 153));
    // The two points lie near opposite corners, so a clear that covered just part of the window
    // would show.
    EXPECT_EQ(p.at(1270, 710), glm::ivec3(51, 102, 153));
}

// The states build on each other: normal, held down, then released and disabled. A frame runs
// after each change and before the next picture, so the button has an update in which to take on
// its new tint.
TEST_F(GlRendererTest, ButtonShowsNormalPressedAndDisabledTints) {
    Json btn = element("Btn", {-300, 0}, {200, 80}, {image(Color::white()), {{"type", "Button"}}});
    loadContent("Ui", uiScene({btn}).dump());
    // The point (340, 360) serves both as the pixel to read and as the place to press, because
    // pictures and InputSource count pixels from the same corner.
    const glm::vec2 at = kCentre + glm::vec2(-300, 0);
    EXPECT_EQ(shoot().at(at), glm::ivec3(255));

    // The pointer moves before the button goes down, so that the press lands on the element.
    InputSource::pointerMove(at);
    InputSource::pointerButton(0, true);
    frames(1);
    // The white image is multiplied by the tint: 0.784 * 255 = 199.9, which rounds to 200.
    EXPECT_EQ(shoot().at(at), glm::ivec3(200));  // pressedColor 0.784

    // The release gets a frame of its own before the button is disabled, so the last picture shows
    // the disabled state and not a press still being held.
    InputSource::pointerButton(0, false);
    frames(1);
    GameObject::find("Btn")->getComponent<Button>()->setInteractable(false);
    frames(1);
    // disabledColor: 0.784 at half alpha over the black background.
    glm::ivec3 c = shoot().at(at);
    // 0.784 * 0.5 * 255 is just under 100. The tolerance of 2 leaves room for rounding in the
    // blend.
    EXPECT_NEAR(c.x, 100, 2);
    EXPECT_EQ(c.x, c.y);
}

// One red image is loaded once and reconfigured for each case. Every case sets all four fill
// fields, so nothing carries over from the case before it.
TEST_F(GlRendererTest, FilledImagesShowOnlyTheirFill) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Both run from 0 to 1, starting at the lower left corner of the image.
        glm::vec2 filled, empty;  // normalised points of the image
    };
    // Each case pairs a point inside the fill with one outside. A horizontal fill of 0.25 ends at
    // x = 0.25, so 0.1 is red and 0.4 is black. The vertical case has origin 1 and fills from the
    // top, so at one half y = 0.8 is red and y = 0.2 is black.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
        {FillMethod::Radial360, 0, true, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},    // from the bottom, clockwise: the left half
        {FillMethod::Radial360, 0, false, 0.25f, {0.7f, 0.3f}, {0.3f, 0.3f}},  // anticlockwise: the lower right quarter
        {FillMethod::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},     // about the lower left corner, from the top
        {FillMethod::Radial180, 0, true, 0.5f, {0.2f, 0.4f}, {0.8f, 0.4f}},    // about the bottom edge, from the left
    };
    Json img = element("Fill", {0, 0}, {200, 200}, {image({1, 0, 0, 1}, {{"type", "Filled"}})});
    loadContent("Ui", uiScene({img}).dump());
    Image* image = GameObject::find("Fill")->getComponent<Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                     " amount " + std::to_string(c.amount));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->setFillAmount(c.amount);
        Picture p = shoot();
        // The corner is at (540, 260), so the normalised point (0.1, 0.5) is read at pixel (560,
        // 360).
        glm::vec2 lowerLeft = kCentre - glm::vec2(100);
        EXPECT_EQ(p.at(lowerLeft + c.filled * 200.0f), glm::ivec3(255, 0, 0));
        EXPECT_EQ(p.at(lowerLeft + c.empty * 200.0f), glm::ivec3(0, 0, 0));
    }
}

// The mask spans x from 540 to 740 and its child from 340 to 940. The points at 790 and 390 lie
// inside the child but outside the mask, so black there can come only from the clipping.
TEST_F(GlRendererTest, RectMaskClipsWhatLiesBelowIt) {
    Json inner = element("Wide", {0, 0}, {600, 100}, {image({0, 1, 0, 1})});
    Json mask = element("Mask", {0, 0}, {200, 200}, {{{"type", "RectMask2D"}}}, {inner});
    loadContent("Ui", uiScene({mask}).dump());
    Picture p = shoot();
    EXPECT_EQ(p.at(kCentre), glm::ivec3(0, 255, 0));
    // Five pixels inside the mask's right edge: the clip must not cut off too much either.
    EXPECT_EQ(p.at(kCentre + glm::vec2(95, 0)), glm::ivec3(0, 255, 0));
    EXPECT_EQ(p.at(kCentre + glm::vec2(150, 0)), glm::ivec3(0, 0, 0));
    EXPECT_EQ(p.at(kCentre - glm::vec2(250, 0)), glm::ivec3(0, 0, 0));
}

TEST_F(GlRendererTest, TextDrawsAntialiasedGlyphsInsideItsRectangle) {
    Json txt = element("Label", {0, 0}, {400, 100},
                       {{{"type", "Text"},
                         {"fields", {{"text", "Hello"}, {"fontSize", 48}, {"alignment", "MiddleCenter"},
                                     {"color", {1, 1, 1, 1}}}}}});
    loadContent("Ui", uiScene({txt}).dump());
    Picture p = shoot();
    Rect rect(kCentre.x - 200, kCentre.y - 50, 400, 100);
    // The high threshold counts the solid inner parts of the strokes and leaves the blended edges
    // out.
    EXPECT_GT(p.brightIn(rect, 250), 300);
    // The low threshold makes even a faint shade count as ink, so the strip under the label has to
    // be truly dark.
    EXPECT_EQ(p.brightIn(Rect(0, 0, 1280, rect.y), 40), 0);  // nothing below the label
    EXPECT_GT(p.distinctColours(), 10u);                      // edge shades: real glyphs, not boxes
    // Centred: as much ink left of the middle as right of it, give or take a letter.
    long left = p.brightIn(Rect(rect.x, rect.y, 200, 100), 128), right = p.brightIn(Rect(kCentre.x, rect.y, 200, 100), 128);
    // The cast keeps the division from being done in integers. Without any ink the quotient would
    // be 0 / 0, a NaN, and EXPECT_NEAR fails on that too. The share may lie between 0.35 and 0.65.
    EXPECT_NEAR(static_cast<double>(left) / (left + right), 0.5, 0.15);
}

// The texture has one flat colour, so stretching 4 x 4 pixels over 100 x 100 cannot change what
// the centre shows.
TEST_F(GlRendererTest, RawImageShowsARenderTextureAndFollowsItsChanges) {
    auto rt = std::make_shared<RenderTexture>(4, 4);
    rt->clear({0, 1, 0, 1});
    Json raw = element("Raw", {0, 0}, {100, 100}, {{{"type", "RawImage"}}});
    loadContent("Ui", uiScene({raw}).dump());
    GameObject::find("Raw")->getComponent<RawImage>()->texture = rt;
    EXPECT_EQ(shoot().at(kCentre), glm::ivec3(0, 255, 0));
    // The RawImage still holds the same texture object and nothing is assigned again. The second
    // picture turns blue only if the renderer notices that the contents changed.
    rt->clear({0, 0, 1, 1});
    EXPECT_EQ(shoot().at(kCentre), glm::ivec3(0, 0, 255));
}

TEST_F(GlRendererTest, SpritesDrawBySortingOrderAndMissingPicturesShowAPlaceholderOnce) {
    // Makes a named sprite with a 200 x 200 rectangle and registers it with Assets. The
    // placeholder colour is also what the checks on the red and green sprites look for.
    auto flat = [](const char* name, Color c, std::string texture = "") {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        s->rect = Rect(0, 0, 200, 200);
        s->placeholder = c;
        s->texture = std::move(texture);
        Assets::add<Sprite>(s);
        return s;
    };
    auto red = flat("red", {1, 0, 0, 1}), green = flat("green", {0, 1, 0, 1});
    auto missing = flat("missing", {1, 1, 1, 1}, "art/no-such-picture.png");
    loadBuilt("Sprites", [&] {
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        Camera& c = cam.addComponent<Camera>();
        c.orthographic = true;
        c.backgroundColor = Color::black();
        // Puts a sprite in the world with its own sorting order, so a case can set the order
        // against the distance from the camera.
        auto sprite = [](const char* name, std::shared_ptr<Sprite> s, glm::vec3 at, int order) {
            GameObject& g = GameObject::create(name);
            g.transform().setPosition(at);
            SpriteRenderer& r = g.addComponent<SpriteRenderer>();
            r.sprite = std::move(s);
            r.sortingOrder = order;
        };
        // Red covers x from -0.5 to 1.5 and green from -1.5 to 0.5, so they overlap at the centre.
        // Green is nearer to the camera there, and red can win only through its higher order.
        sprite("Back", red, {0.5f, 0, 5}, 1);  // farther away, yet drawn on top by its order
        sprite("Front", green, {-0.5f, 0, 0}, 0);
        // Five units to the left is 360 pixels, so this sprite covers x from 208 to 352 on the
        // screen and touches neither of the others.
        sprite("Stand-in", missing, {-5, 0, 0}, 0);
    });
    // Several frames go by with the picture absent, which gives a report made on every draw the
    // chance to show up as more than one.
    frames(3);
    Picture p = shoot();
    // 72 pixels per unit (orthographic size 5 on 720 pixels); the sprites are 2 units wide.
    EXPECT_EQ(p.at(kCentre), glm::ivec3(255, 0, 0));
    // 100 pixels are about 1.4 units, which is left of red's edge at -0.5 and still inside green's
    // at -1.5.
    EXPECT_EQ(p.at(kCentre - glm::vec2(100, 0)), glm::ivec3(0, 255, 0));
    // The stand-in is a two-tone checker, and its file is reported once however often it draws.
    std::set<int> tones;
    // Reads every fourth pixel from x = 230 to x = 326, all inside the sprite. The red channel is
    // enough to tell the tones apart.
    for (int x = 0; x < 100; x += 4) tones.insert(p.at(static_cast<int>(kCentre.x) - 5 * 72 - 50 + x, static_cast<int>(kCentre.y)).x);
    EXPECT_GE(tones.size(), 2u);
    // A line counts only if it has both the file name and the word placeholder, so other log lines
    // about the same file do not disturb the count.
    long reports = std::count_if(logLines().begin(), logLines().end(), [](const std::string& l) {
        return l.find("no-such-picture.png") != std::string::npos && l.find("placeholder") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
}

// The scene has no light object of its own, so the shading comes from what the renderer applies by
// itself. The camera is not set to orthographic and keeps its default perspective.
TEST_F(GlRendererTest, MeshIsLitInItsMaterialsColourThroughAPerspectiveCamera) {
    loadBuilt("Mesh", [] {
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -4});
        cam.addComponent<Camera>().backgroundColor = {0, 0, 1, 1};
        GameObject& box = GameObject::create("Box");
        // The turn about two axes brings several faces into view. Seen straight on, the cube would
        // show a single face and a single shade.
        box.transform().setLocalEulerAngles({30, 40, 0});
        box.addComponent<MeshFilter>().sharedMesh = Mesh::cube();
        auto m = std::make_shared<Material>();
        m->setColor(Color{1, 0, 0, 1});
        box.addComponent<MeshRenderer>().setSharedMaterial(m);
    });
    Picture p = shoot();
    glm::ivec3 centre = p.at(kCentre);
    // The red value depends on the light, so it gets only a lower bound. Green and blue must be
    // exactly zero: the material has none, and a blue background showing through would raise blue.
    EXPECT_GT(centre.x, 100);
    EXPECT_EQ(centre.y, 0);
    EXPECT_EQ(centre.z, 0);
    EXPECT_EQ(p.at(20, 20), glm::ivec3(0, 0, 255));
    // Faces turned differently to the light shade differently.
    std::set<int> shades;
    // The grid has 13 x 13 points, and those with blue in them are skipped as background. Dividing
    // red by 8 sorts it into bands, 100 into 12 and 120 into 15, so a difference of one or two
    // seldom counts as a new shade.
    for (int dx = -60; dx <= 60; dx += 10)
        for (int dy = -60; dy <= 60; dy += 10)
            if (glm::ivec3 c = p.at(kCentre + glm::vec2(dx, dy)); c.z == 0) shades.insert(c.x / 8);
    EXPECT_GE(shades.size(), 2u);
}

// The scene is built once, and each case sets the second camera's enabled state and clear flags
// again, so the cases do not depend on their order.
TEST_F(GlRendererTest, CamerasLayerByTheirClearFlagsAndDrawOnlyTheirCullingMask) {
    // Two cameras in the same place: the first sees a small red box on layer 0, the second, drawn
    // after it, a big green box on layer 8 behind the red one.
    constexpr int kLayer = 8;
    struct Case {
        const char* name;
        bool second;
        CameraClearFlags flags;
        char centre, ring, corner;  // r: red box, g: green box, b: first background, y: second background
    };
    // In the first case the second camera is disabled, so its clear flags play no part there.
    const Case cases[] = {
        {"first alone: its mask leaves the green box out", false, CameraClearFlags::Skybox, 'r', 'b', 'b'},
        {"solid colour: the second wipes the first's picture", true, CameraClearFlags::SolidColor, 'g', 'g', 'y'},
        {"depth: the first's picture stays, its depth goes", true, CameraClearFlags::Depth, 'g', 'g', 'b'},
        {"nothing: the red box's depth still hides the green", true, CameraClearFlags::Nothing, 'r', 'g', 'b'},
    };
    loadBuilt("Layers", [] {
        auto camera = [](const char* name, float depth, int mask, Color bg) -> Camera& {
            GameObject& g = GameObject::create(name);
            g.transform().setPosition({0, 0, -4});
            Camera& c = g.addComponent<Camera>();
            c.depth = depth;
            c.cullingMask = mask;
            c.backgroundColor = bg;
            return c;
        };
        // The two masks are complements: bit 8 is cleared in the first and is the only one set in
        // the second, so each box is seen by exactly one camera. The depths 0 and 1 make the
        // second camera draw later.
        camera("First", 0, ~(1 << kLayer), {0, 0, 1, 1}).gameObject().setTag("MainCamera");
        camera("Second", 1, 1 << kLayer, {1, 1, 0, 1});
        auto box = [](const char* name, glm::vec3 at, float size, Color c, int layer) {
            GameObject& g = GameObject::create(name);
            g.setLayer(layer);
            g.transform().setPosition(at);
            g.addComponent<MeshFilter>().sharedMesh = Mesh::cube(glm::vec3(size));
            auto m = std::make_shared<Material>();
            m->setColor(c);
            g.addComponent<MeshRenderer>().setSharedMaterial(m);
        };
        // Red's front face is at z = -0.5, 3.5 units from the cameras, and green's is at 0.5, 4.5
        // units away. With the first camera's depth kept, green therefore fails the depth test
        // behind red.
        box("Red", {0, 0, 0}, 1, {1, 0, 0, 1}, 0);
        box("Green", {0, 0, 2}, 3, {0, 1, 0, 1}, kLayer);
    });
    Camera* second = GameObject::find("Second")->getComponent<Camera>();
    // Backgrounds are matched exactly, but the boxes are lit, so any clear red or green will do. A
    // blend gives '?', which no case expects, and so fails.
    auto kind = [](glm::ivec3 c) {
        if (c == glm::ivec3(0, 0, 255)) return 'b';
        if (c == glm::ivec3(255, 255, 0)) return 'y';
        if (c.x > 60 && c.y == 0 && c.z == 0) return 'r';
        if (c.y > 60 && c.x == 0 && c.z == 0) return 'g';
        return '?';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        second->setEnabled(c.second);
        second->clearFlags = c.flags;
        Picture p = shoot();
        // The red box's face spans about 180 pixels across the centre, the green one's about 410.
        EXPECT_EQ(kind(p.at(kCentre)), c.centre) << testing::PrintToString(p.at(kCentre));
        // At 150 pixels from the centre the point is past red's half width of about 90 and within
        // green's of about 205.
        EXPECT_EQ(kind(p.at(kCentre + glm::vec2(150, 0))), c.ring);
        EXPECT_EQ(kind(p.at(20, 20)), c.corner);
    }
}

// The frame is written as a real PNG and read back through a sprite, so the test covers the path
// from the file to the screen.
TEST_F(GlRendererTest, SlicedImagesKeepTheirBorderAndTiledOnesRepeatTheirMiddle) {
    // A 40 x 40 frame: a red border 10 pixels wide around a middle that is green on its left half
    // and blue on its right.
    Texture2D frame(40, 40, {1, 0, 0, 1});
    // Pixels 10 to 19 of a row become green and 20 to 29 blue. What the loops leave untouched is
    // the red border.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) frame.setPixel(x, y, x < 20 ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1});
    std::filesystem::create_directories(engine().contentDir() / "art");
    // Without the file the sprite would draw as a placeholder and every colour below would be
    // wrong, so the test stops here.
    ASSERT_TRUE(ScreenCapture::writePng(engine().contentDir() / "art" / "frame.png", frame));
    auto sprite = std::make_shared<Sprite>();
    sprite->setName("frame");
    sprite->texture = "art/frame.png";
    sprite->rect = Rect(0, 0, 40, 40);
    sprite->border = {10, 10, 10, 10};
    Assets::add<Sprite>(sprite);

    struct Case {
        ImageType type;
        bool fillCenter;
        glm::vec2 size;
        std::vector<std::pair<float, char>> row;  // pixels from the left edge along the middle row, and the colour there
    };
    // Simple scales 40 pixels to 200, so x = 60 reads source pixel 12, green. Sliced keeps 10
    // pixels at each end and stretches the middle to 180, green up to 100 and blue up to 190.
    // Tiled repeats the middle every 20 pixels from x = 10: 34 is 4 into the second tile, green,
    // and 46 is 16 into it, blue. In the 12-pixel image the two borders need 20, so they meet
    // halfway and no middle is left.
    const Case cases[] = {
        {ImageType::Simple, true, {200, 100}, {{15, 'r'}, {60, 'g'}, {140, 'b'}}},  // the whole picture stretched
        {ImageType::Sliced, true, {200, 100}, {{5, 'r'}, {15, 'g'}, {26, 'g'}, {185, 'b'}, {195, 'r'}}},
        {ImageType::Sliced, false, {200, 100}, {{5, 'r'}, {26, 'k'}, {100, 'k'}, {195, 'r'}}},
        {ImageType::Tiled, true, {200, 100}, {{5, 'r'}, {14, 'g'}, {26, 'b'}, {34, 'g'}, {46, 'b'}, {175, 'g'}, {185, 'b'}, {195, 'r'}}},
        {ImageType::Sliced, true, {12, 12}, {{2, 'r'}, {4, 'r'}, {8, 'r'}, {10, 'r'}}},  // smaller than its border: the border shrinks
    };
    Json img = element("Frame", {0, 0}, {200, 100}, {image(Color::white(), {{"sprite", "frame"}})});
    loadContent("Ui", uiScene({img}).dump());
    GameObject* g = GameObject::find("Frame");
    Image* image = g->getComponent<Image>();
    // The match is exact, which works because the sample points keep away from the seams, where
    // filtering could mix two colours.
    auto kind = [](glm::ivec3 c) {
        if (c == glm::ivec3(255, 0, 0)) return 'r';
        if (c == glm::ivec3(0, 255, 0)) return 'g';
        if (c == glm::ivec3(0, 0, 255)) return 'b';
        if (c == glm::ivec3(0, 0, 0)) return 'k';
        return '?';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.type) + (c.fillCenter ? "" : " without its middle") + " " +
                     std::to_string(static_cast<int>(c.size.x)));
        image->type = c.type;
        image->fillCenter = c.fillCenter;
        g->getComponent<RectTransform>()->setSizeDelta(c.size);
        Picture p = shoot();
        for (auto [x, want] : c.row) {
            // Turns a distance from the left edge into a screen position: for a width of 200, x =
            // 5 is read at 640 + 5 - 100 = 545.
            glm::ivec3 got = p.at(kCentre + glm::vec2(x - c.size.x / 2, 0));
            EXPECT_EQ(kind(got), want) << "at " << x << ": " << testing::PrintToString(got);
        }
    }
}

TEST_F(GlRendererTest, TextMeshDrawsInTheWorld) {
    loadBuilt("Label", [] {
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        Camera& c = cam.addComponent<Camera>();
        c.orthographic = true;
        c.backgroundColor = Color::black();
        TextMesh& t = GameObject::create("Sign").addComponent<TextMesh>();
        t.text = "88";
        t.anchor = TextAnchor::MiddleCenter;
        // The em height is characterSize * fontSize / 10, here 0.2 * 60 / 10 = 1.2 units. At 72
        // pixels per unit that is 86.4 pixels.
        t.characterSize = 0.2f;
        t.fontSize = 60;  // 1.2 units per em: about 86 pixels
    });
    Picture p = shoot();
    EXPECT_GT(p.brightIn(Rect(kCentre.x - 80, kCentre.y - 60, 160, 120), 200), 400);
    // The left 400 columns stay dark, so the text is neither far too large nor off its anchor.
    EXPECT_EQ(p.brightIn(Rect(0, 0, 400, 720), 40), 0);
}

TEST_F(GlRendererTest, AdsLayerPicturesCoverTheGame) {
    struct OneAd : AdScreen {
        void visibleAds(std::vector<AdPicture>& out) const override {
            AdPicture ad;
            ad.kind = AdPicture::Kind::FullScreen;
            ad.title = "Sandbox ad";
            ad.callToAction = "Install";
            ad.background = {0.2f, 0.6f, 0.4f, 1};
            out.push_back(ad);
        }
    } ad;
    // A red image over the whole window stands for the game, so any spot the ad leaves open shows
    // red.
    Json btn = element("Btn", {0, 0}, {1280, 720}, {image({1, 0, 0, 1})});
    loadContent("Ui", uiScene({btn}).dump());
    // The source is a plain pointer to a local object. It has to be taken away again before the
    // test returns, so no ASSERT that could leave early may stand between the two calls.
    AdScreen::setSource(&ad);
    Picture p = shoot();
    AdScreen::setSource(nullptr);
    EXPECT_EQ(p.at(5, 300), glm::ivec3(51, 153, 102));  // the ad's background, not the red game
    EXPECT_GT(p.distinctColours(), 10u);                // with its badge, title and button
    // With the source gone the next picture shows the game again, so nothing of the ad is kept
    // from the earlier frame.
    EXPECT_EQ(shoot("after").at(5, 300), glm::ivec3(255, 0, 0));
}

TEST_F(GlRendererTest, NativeMediaIsThePictureAloneFittedIntoItsView) {
    auto tex = std::make_shared<Texture2D>(4, 1, Color{1, 0, 0, 1});
    // Pixels 0 and 1 stay red while 2 and 3 turn blue, so the checks can tell left from right.
    tex->setPixel(2, 0, {0, 0, 1, 1});
    tex->setPixel(3, 0, {0, 0, 1, 1});
    tex->apply();
    struct Media : AdScreen {
        std::shared_ptr<Texture> picture;
        void visibleAds(std::vector<AdPicture>& out) const override {
            AdPicture ad;
            ad.kind = AdPicture::Kind::NativeMedia;
            ad.screenRect = Rect(100, 100, 400, 400);  // a square view: the 4:1 picture is 100 high
            ad.image = picture;
            out.push_back(ad);
        }
    } media;
    media.picture = tex;
    loadContent("Ui", uiScene(Json::array()).dump());
    AdScreen::setSource(&media);
    Picture p = shoot();
    AdScreen::setSource(nullptr);
    // The view spans 100 to 500 both ways. At full width the picture is 400 / 4 = 100 high and
    // centred, so it fills y from 250 to 350, red up to x = 300 and blue beyond.
    EXPECT_EQ(p.at(150, 300), glm::ivec3(255, 0, 0));
    EXPECT_EQ(p.at(450, 300), glm::ivec3(0, 0, 255));
    // This point and the next are inside the view but below and above the picture, where a
    // stretched picture or a panel would show.
    EXPECT_EQ(p.at(300, 200), glm::ivec3(0, 0, 0));  // nothing around it: no panel, no badge
    EXPECT_EQ(p.at(300, 400), glm::ivec3(0, 0, 0));
}

// Takes the screen at the end of the frame it is asked in, as the share button does.
class ScreenTaker : public Behaviour {
    OVALUNE_COMPONENT(ScreenTaker)

public:
    // Stays null until the routine has resumed at the end of a frame.
    std::shared_ptr<Texture2D> shot;
    void take() {
        // The component is passed as a parameter and not captured. A coroutine copies its
        // parameters into its own frame, while captures live in the lambda object, which is gone
        // by the time the routine resumes.
        startRoutine([](ScreenTaker* self) -> Routine {
            // The capture has to wait for this point, since earlier in the frame the new picture
            // has not been drawn yet.
            co_await endOfFrame();
            self->shot = ScreenCapture::captureScreen();
        }(this));
    }
};

TEST_F(GlRendererTest, ARoutineAtTheEndOfTheFrameReadsTheDrawnPicture) {
    Json red = element("Red", {0, 0}, {200, 200}, {image({1, 0, 0, 1})});
    loadContent("Ui", uiScene({red}).dump());
    ScreenTaker& taker = GameObject::create("Taker").addComponent<ScreenTaker>();
    taker.take();
    frames(1);
    // The shot is dereferenced next, so a routine that never resumed must end the test here.
    ASSERT_TRUE(taker.shot);
    ASSERT_EQ(taker.shot->width(), Screen::width());
    Color c = taker.shot->getPixel(640, 360);
    // Pixels come back as floats. Scaling by 255 and rounding makes them comparable to the byte
    // colours of the other tests.
    EXPECT_EQ(glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f)), glm::ivec3(255, 0, 0));  // not the clear
    Color corner = taker.shot->getPixel(5, 5);
    EXPECT_EQ(corner.r, 0.0f);
}

}  // namespace ovalune::test
