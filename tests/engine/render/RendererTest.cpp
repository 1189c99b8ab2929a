// RendererTest: world bounds of mesh and skinned renderers, 3D text, the legacy screen-space
// texture and projectors, as content and scripts set them.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/GUITexture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"

namespace ovalune {
namespace {

// Checks where renderers, GUI textures and projectors end up, comparing results with numbers
// worked out by hand. Tests on the fixture start from a scene whose builder adds nothing; they add
// components, or load them from JSON, and move the transform between reads. Bounds, rects and
// matrices follow the transform and the fields at the moment of the call, so no update step stands
// between a change and its check. Manifests are written before the content that names their assets
// is loaded.
void expectBounds(const Bounds& b, glm::vec3 lo, glm::vec3 hi) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], lo[i], 1e-4) << "min " << i;
        EXPECT_NEAR(b.max()[i], hi[i], 1e-4) << "max " << i;
    }
}

class RendererTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        loadBuilt("R", [] {});
    }
};

TEST_F(RendererTest, MeshRendererBoundsAreTheFiltersMeshInWorldSpace) {
    GameObject& g = GameObject::create("Box");
    auto& r = g.addComponent<MeshRenderer>();
    g.transform().setPosition({10, 0, 0});
    expectBounds(r.bounds(), {10, 0, 0}, {10, 0, 0});  // no filter yet: a point at the object
    auto& f = g.addComponent<MeshFilter>();
    expectBounds(r.bounds(), {10, 0, 0}, {10, 0, 0});  // a filter without a mesh
    f.sharedMesh = Mesh::cube({2, 4, 6});
    // The cube reaches 1, 2 and 3 from its centre. Turned 90 degrees about y, x and z swap, so x
    // runs from 10 - 3 to 10 + 3. At scale (2, 0.5, 1) the reaches are 2, 1 and 3. Turned 45
    // degrees about z, a corner reaches (1 + 2) / sqrt(2), about 2.12, in x and y, because the
    // bounds stay aligned to the world axes.
    struct Case {
        glm::vec3 euler, scale, lo, hi;
    } cases[] = {{{0, 0, 0}, {1, 1, 1}, {9, -2, -3}, {11, 2, 3}},
                 {{0, 90, 0}, {1, 1, 1}, {7, -2, -1}, {13, 2, 1}},
                 {{0, 0, 0}, {2, 0.5f, 1}, {8, -1, -3}, {12, 1, 3}},
                 {{0, 0, 45}, {1, 1, 1}, {10 - 3 / std::sqrt(2.0f), -3 / std::sqrt(2.0f), -3},
                  {10 + 3 / std::sqrt(2.0f), 3 / std::sqrt(2.0f), 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation y " << c.euler.y << " z " << c.euler.z << " scale " << c.scale.x);
        g.transform().setRotation(Mathf::euler(c.euler));
        g.transform().setLocalScale(c.scale);
        expectBounds(r.bounds(), c.lo, c.hi);
    }
}

TEST_F(RendererTest, SkinnedBoundsFollowTheRootBoneAndPreferLocalBounds) {
    GameObject& g = GameObject::create("Body");
    auto& r = g.addComponent<SkinnedMeshRenderer>();
    g.transform().setPosition({1, 0, 0});
    expectBounds(r.bounds(), {1, 0, 0}, {1, 0, 0});
    r.sharedMesh = Mesh::cube({2, 2, 2});
    expectBounds(r.bounds(), {0, -1, -1}, {2, 1, 1});
    GameObject& hips = GameObject::create("Hips");
    hips.transform().setPosition({0, 5, 0});
    r.rootBone = &hips.transform();
    expectBounds(r.bounds(), {-1, 4, -1}, {1, 6, 1});
    // Centre (0, 1, 0) and size (1, 2, 1), placed at the bone: y is 5 + 1 plus or minus 1, so 5 to
    // 7. The mesh's size of 2 no longer counts.
    r.localBounds = Bounds({0, 1, 0}, {1, 2, 1});
    expectBounds(r.bounds(), {-0.5f, 5, -0.5f}, {0.5f, 7, 0.5f});
    destroyImmediate(hips);  // a destroyed bone leaves the renderer's own transform
    // The local bounds still apply, now around the body at (1, 0, 0): x from 0.5 to 1.5.
    expectBounds(r.bounds(), {0.5f, 0, -0.5f}, {1.5f, 2, 0.5f});
}

TEST_F(RendererTest, ContentSetsTheRenderDataComponents) {
    writeContent("assets/r.json", R"({
        "meshes": {"crate": {"primitive": "cube", "size": [1, 1, 1]}},
        "textures": {"dim": {"size": [1, 1], "color": [0, 0, 0, 1]}},
        "materials": {"Caustics": {"color": [0, 0.5, 1, 1]}}})");
    // Inside the raw string the \n in BPText's text stays two characters; the JSON parser turns it
    // into the line break that lines() splits on.
    loadContent("C", R"({"objects": [
        {"name": "Crate", "position": [0, 2, 0], "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": "crate"}},
            {"type": "MeshRenderer", "enabled": false, "fields": {"sharedMaterials": ["Caustics"], "castShadows": false}}]},
        {"name": "BPText", "components": [{"type": "TextMesh", "fields": {
            "text": "120\n80", "fontSize": 32, "characterSize": 0.1, "anchor": "MiddleCenter", "alignment": "Center",
            "color": "#FF0000"}}]},
        {"name": "Shade", "components": [{"type": "GUITexture", "fields": {
            "texture": "dim", "color": [0.5, 0.5, 0.5, 0.8], "pixelInset": {"x": -10, "y": -5, "width": 20, "height": 10}}}]},
        {"name": "Light", "components": [{"type": "Projector", "fields": {
            "material": "Caustics", "orthographic": true, "orthographicSize": 2, "ignoreLayers": 4}}]}]})");
    auto* mr = GameObject::find("Crate")->getComponent<MeshRenderer>();
    EXPECT_FALSE(mr->enabled());
    EXPECT_FALSE(mr->castShadows);
    EXPECT_EQ(mr->sharedMaterial()->name(), "Caustics");
    // Switching the renderer off does not empty its bounds: a unit cube at y 2 spans 1.5 to 2.5.
    expectBounds(mr->bounds(), {-0.5f, 1.5f, -0.5f}, {0.5f, 2.5f, 0.5f});
    EXPECT_EQ(GameObject::find("Crate")->getComponent<Renderer>(), mr);

    auto* text = GameObject::find("BPText")->getComponent<TextMesh>();
    EXPECT_EQ(text->lines(), (std::vector<std::string>{"120", "80"}));
    EXPECT_EQ(text->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
    text->text = std::to_string(61);
    EXPECT_EQ(text->lines(), (std::vector<std::string>{"61"}));

    auto* gt = GameObject::find("Shade")->getComponent<GUITexture>();
    EXPECT_EQ(gt->texture, Assets::get<Texture>("dim"));
    gt->color.a -= 0.2f;  // the light flicker dims it this way
    EXPECT_NEAR(gt->color.a, 0.6f, 1e-6);

    auto* pr = GameObject::find("Light")->getComponent<Projector>();
    EXPECT_EQ(pr->material, mr->sharedMaterial());  // shared: feeding it reaches every user
    // ignoreLayers is a bit mask: 4 is 1 << 2, so layer 2 is left out and layer 0 is not.
    EXPECT_FALSE(pr->projectsOnto(2));
    EXPECT_TRUE(pr->projectsOnto(0));
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(RendererTest, SpriteBorderComesFromContentAndMustFitItsRect) {
    // The first and third border numbers share the width, the second and fourth the height. For
    // frame, 10 + 12 = 22 fits in 40 and 5 + 6 = 11 in 30, while 20 + 21 = 41 and 15 + 16 = 31 are
    // one too many. A negative number, or three instead of four, also refuses the sprite.
    writeContent("assets/s.json", R"({"sprites": {
        "frame": {"size": [40, 30], "border": [10, 5, 12, 6]},
        "plain": {"size": [40, 30]},
        "negative": {"size": [40, 30], "border": [-1, 0, 0, 0]},
        "too_wide": {"size": [40, 30], "border": [20, 0, 21, 0]},
        "too_tall": {"size": [40, 30], "border": [0, 15, 0, 16]},
        "short": {"size": [40, 30], "border": [1, 2, 3]}}})");
    auto frame = Assets::get<Sprite>("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->border, glm::vec4(10, 5, 12, 6));
    EXPECT_TRUE(frame->hasBorder());
    EXPECT_FALSE(Assets::get<Sprite>("plain")->hasBorder());
    for (const char* bad : {"negative", "too_wide", "too_tall", "short"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Assets::get<Sprite>(bad));
        EXPECT_EQ(logCount(std::string("Missing sprites '") + bad + "'"), 1) << lastLog();
    }
}

// A pivot is a fraction of the box: x from 0 at the left to 1 at the right, y from 0 at the bottom
// to 1 at the top.
TEST(TextAnchorTest, PivotsOfEveryAnchor) {
    struct Case {
        TextAnchor a;
        glm::vec2 pivot;
    } cases[] = {{TextAnchor::UpperLeft, {0, 1}},          {TextAnchor::UpperCenter, {0.5f, 1}},
                 {TextAnchor::UpperRight, {1, 1}},         {TextAnchor::MiddleLeft, {0, 0.5f}},
                 {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::LowerRight, {1, 0}},
                 {TextAnchor::LowerLeft, {0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(anchorPivot(c.a), c.pivot) << enumName(c.a);
}

TEST_F(RendererTest, GuiTextureRectComesFromViewportPositionScaleAndInset) {
    Screen::setSize(200, 100);
    GameObject& g = GameObject::create("Pic");
    auto& t = g.addComponent<GUITexture>();
    // Position and scale are fractions of the 200 x 100 screen, and the inset adds pixels. In the
    // third row the size is 0.5 * 200 by 0.2 * 100, or 100 x 20; centred on (0, 100) its corner is
    // (-50, 90), and the inset moves that to (-46, 86).
    struct Case {
        glm::vec3 pos, scale;
        Rect inset, want;
    } cases[] = {{{0.5f, 0.5f, 0}, {0, 0, 1}, Rect(-10, -5, 20, 10), Rect(90, 45, 20, 10)},
                 {{0.5f, 0.5f, 0}, {1, 1, 1}, Rect(), Rect(0, 0, 200, 100)},
                 {{0, 1, 0}, {0.5f, 0.2f, 1}, Rect(4, -4, 0, 0), Rect(-46, 86, 100, 20)}};
    for (const Case& c : cases) {
        g.transform().setPosition(c.pos);
        g.transform().setLocalScale(c.scale);
        t.pixelInset = c.inset;
        EXPECT_EQ(t.getScreenRect(), c.want) << c.pos.x << "," << c.pos.y;
    }
    // The last row's rect is still in force: x runs from -46 to 54, so 0 is inside and 60 is not.
    EXPECT_TRUE(t.hitTest({0, 90}));
    EXPECT_FALSE(t.hitTest({60, 90}));
}

TEST_F(RendererTest, ProjectorMapsItsFrustumToClipSpace) {
    GameObject& g = GameObject::create("Proj");
    auto& p = g.addComponent<Projector>();
    g.transform().setPosition({0, 10, 0});
    g.transform().setRotation(Mathf::euler({90, 0, 0}));  // looking straight down
    p.orthographic = true;
    p.orthographicSize = 2;
    p.nearClipPlane = 1;
    p.farClipPlane = 19;
    // The projector sits at y 10 and looks down, so depth is 10 - y. Near 1 and far 19 put depth 1
    // (y 9) at -1 and the middle, depth 10 (y 0), at 0. The size of 2 is half the view's height,
    // so a point 2 units off the axis lands on 1. World +z is up in the picture.
    struct Case {
        glm::vec3 world, clip;
    } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {1, 0, 0}}, {{0, 0, 2}, {0, 1, 0}}, {{0, 9, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        glm::vec4 v = p.worldToProjectorMatrix() * glm::vec4(c.world, 1);
        glm::vec3 ndc = glm::vec3(v) / v.w;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(ndc[i], c.clip[i], 1e-4) << c.world.x << "," << c.world.z << " axis " << i;
    }
}

}  // namespace
}  // namespace ovalune
