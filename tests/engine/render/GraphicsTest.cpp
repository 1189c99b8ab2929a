// GraphicsTest: blits through CPU shader passes (what a pass reads and writes, every pass, bad
// passes) and plain bilinear copies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "RenderFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"

namespace ovalune {
namespace {

using test::near;

// Runs blits with and without a material and compares the resulting pixels with values worked out
// by hand. Three small CPU passes are registered under one shader name and an index, and the
// fixture's shader finds them through that name. Most tests start from a four-pixel grey ramp,
// blit it and read back the red channel or whole pixels. Bad passes are judged by the log, the
// count of passes run and an unchanged destination.
Color grey(float v) { return {v, v, v, 1}; }

// Pass 0: the source moved one pixel to the right (reads a neighbour, as a wave step does).
// Pass 1: adds "_Add" to red and takes green from "_PrevTex" at the same pixel.
// Pass 2: throws.
const ShaderPasses::Registrar shiftPass("Test/Passes", 0, [](PassContext& p) {
    PixelView src = p.source();
    // At x = 0 this asks for pixel -1; the expected rows below rely on the edge pixel being
    // returned there.
    p.forEachPixel([&](int x, int y, glm::vec2) { return src.at(x - 1, y); });
});
const ShaderPasses::Registrar addPass("Test/Passes", 1, [](PassContext& p) {
    PixelView src = p.texture("_MainTex"), prev = p.texture("_PrevTex");
    float add = p.getFloat("_Add");
    p.forEachPixel([&](int x, int y, glm::vec2 uv) {
        Color c = src.sample(uv);
        // The view tests false when the material has no "_PrevTex", and green then comes from the
        // source.
        return Color{c.r + add, prev ? prev.at(x, y).g : c.g, c.b, c.a};
    });
});
const ShaderPasses::Registrar failingPass("Test/Passes", 2, [](PassContext&) { throw std::runtime_error("boom"); });

class GraphicsTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Four pass names but only three registered programs: "Unwritten", pass 3, exists in the
        // shader and has nothing to run.
        shader = std::make_shared<Shader>(std::vector<std::string>{"Shift", "Add", "Fail", "Unwritten"},
                                          MaterialProperties{});
        // Programs are looked up by this name, so it must match the one given to the registrars
        // above.
        shader->setName("Test/Passes");
        material = std::make_shared<Material>(shader);
        material->setName("TestMat");
    }
    /// 4 x 1, pixels 0.1, 0.2, 0.3, 0.4 grey.
    static std::shared_ptr<RenderTexture> ramp(RenderTextureFormat f = RenderTextureFormat::ARGBFloat) {
        // Float by default, so that the values are stored without rounding to 8 bits.
        auto rt = std::make_shared<RenderTexture>(4, 1, 0, f);
        std::vector<Color> px = {grey(0.1f), grey(0.2f), grey(0.3f), grey(0.4f)};
        rt->storePixels(px);
        return rt;
    }
    static std::vector<float> reds(const RenderTexture& rt) {
        std::vector<float> out;
        for (const Color& c : rt.pixels()) out.push_back(c.r);
        return out;
    }
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Material> material;
};

TEST_F(GraphicsTest, APassOntoItsOwnSourceReadsTheContentFromBeforeThePass) {
    auto rt = ramp();
    Graphics::blit(rt.get(), rt.get(), *material, 0);
    // Written in place, the first pixel would smear along the row.
    std::vector<float> want = {0.1f, 0.1f, 0.2f, 0.3f};
    // The row moves right by one and the first pixel repeats the edge. Reading pixels already
    // written would give 0.1 in all four places.
    auto got = reds(*rt);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(GraphicsTest, PassesSeeTheSourceAsMainTexAndTheMaterialsValues) {
    auto src = ramp();
    auto prev = std::make_shared<RenderTexture>(4, 1, 0, RenderTextureFormat::ARGBFloat);
    // Green 0.9 occurs nowhere in the ramp, so finding it in the result shows that it came from
    // "_PrevTex".
    prev->clear({0, 0.9f, 0, 1});
    auto dst = std::make_shared<RenderTexture>(4, 1, 0, RenderTextureFormat::ARGBFloat);
    material->setFloat("_Add", 0.5f);
    material->setTexture("_PrevTex", prev);
    material->setMainTexture(nullptr);  // the blit's source stands in for it
    std::uint64_t before = Graphics::passesRun(), version = dst->version();
    Graphics::blit(src.get(), dst.get(), *material, 1);
    EXPECT_EQ(Graphics::passesRun(), before + 1);
    EXPECT_GT(dst->version(), version);
    // Pixel x of the ramp is 0.1 * (x + 1): red gains 0.5, green is 0.9 from the other texture,
    // and blue stays as it was. For x = 2 that is 0.8, 0.9, 0.3.
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(near(dst->getPixel(x, 0), {0.6f + 0.1f * x, 0.9f, 0.1f * (x + 1), 1})) << x;
    EXPECT_EQ(src->getPixel(0, 0), grey(0.1f));  // the source is not touched
}

TEST_F(GraphicsTest, PassMinusOneRunsEveryPassInOrder) {
    // The fixture's shader also lists a failing and an unwritten pass, so running them all needs a
    // shader with just the two working ones.
    auto only = std::make_shared<Shader>(std::vector<std::string>{"Shift", "Add"}, MaterialProperties{});
    only->setName("Test/Passes");
    Material m(only);
    m.setFloat("_Add", 1);
    auto rt = ramp();
    Graphics::blit(rt.get(), rt.get(), m, -1);
    // Shift, then add 1 to the shifted row (the second pass reads what the first wrote).
    std::vector<float> want = {1.1f, 1.1f, 1.2f, 1.3f};
    // The shift leaves 0.1, 0.1, 0.2, 0.3 and the add raises each by 1. Had the second pass read
    // the original row, the result would be 1.1, 1.2, 1.3, 1.4.
    auto got = reds(*rt);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(GraphicsTest, ABadPassLeavesTheDestinationAndLogsOncePerShaderAndPass) {
    // The four ways to fail: a program that throws, a name without a program, an index past the
    // end, and a negative index other than -1.
    struct Case {
        int pass;
        const char* line;
    } cases[] = {{2, "pass 2 of shader 'Test/Passes' failed: boom"},
                 {3, "pass 3 of shader 'Test/Passes' has no program"},
                 {4, "shader 'Test/Passes' has no pass 4 (it has 4)"},
                 {-2, "shader 'Test/Passes' has no pass -2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        Log::clear();
        auto rt = ramp();
        std::uint64_t before = Graphics::passesRun();
        Graphics::blit(rt.get(), rt.get(), *material, c.pass);
        // The second identical blit must fail silently, since the log below may hold only one
        // line.
        Graphics::blit(rt.get(), rt.get(), *material, c.pass);
        EXPECT_EQ(Graphics::passesRun(), before);
        // The second pixel keeps its 0.2; a shift that had run would have made it 0.1.
        EXPECT_NEAR(reds(*rt)[1], 0.2f, 1e-6);
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(lastLog().find(c.line), std::string::npos) << lastLog();
    }
    Log::clear();
    auto rt = ramp();
    Graphics::blit(rt.get(), rt.get(), Material(), 0);
    EXPECT_EQ(logCount("has no shader"), 1);
}

TEST_F(GraphicsTest, EightBitTargetsClampAndRoundWhatPassesWrite) {
    // The 8-bit formats hold 0 to 1 in steps of 1/255, so 2.1 becomes 1 and -0.9 becomes 0, while
    // the float and half formats keep values outside that range.
    struct Case {
        RenderTextureFormat format;
        float add;
        float want;  // red of the first pixel, 0.1 + add after the pass
    } cases[] = {{RenderTextureFormat::Default, 0.25f, 89 / 255.0f},  // 0.35 * 255 = 89.25
                 {RenderTextureFormat::ARGB32, 2, 1},
                 {RenderTextureFormat::ARGB32, -1, 0},
                 {RenderTextureFormat::ARGBFloat, -1, -0.9f},
                 {RenderTextureFormat::ARGBHalf, 2, 2.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.format) + " " + std::to_string(c.add));
        auto src = ramp(RenderTextureFormat::ARGBFloat);
        auto dst = std::make_shared<RenderTexture>(4, 1, 0, c.format);
        material->setFloat("_Add", c.add);
        // Leaves green to the source; only red is compared here.
        material->setTexture("_PrevTex", nullptr);
        Graphics::blit(src.get(), dst.get(), *material, 1);
        EXPECT_NEAR(dst->getPixel(0, 0).r, c.want, 1e-5);
    }
}

TEST_F(GraphicsTest, BlitWithoutMaterialResamplesBilinearly) {
    auto small = std::make_shared<Texture2D>(2, 2);
    small->setPixel(0, 0, grey(0));
    small->setPixel(1, 0, grey(1));
    small->setPixel(0, 1, grey(1));
    small->setPixel(1, 1, grey(0));
    auto same = std::make_shared<RenderTexture>(2, 2, 0, RenderTextureFormat::ARGBFloat);
    Graphics::blit(small.get(), same.get());
    // Destination pixel centres fall exactly on source pixel centres, so nothing is blended.
    EXPECT_EQ(same->pixels(), small->pixels());  // same size: an exact copy

    auto big = std::make_shared<RenderTexture>(4, 4, 0, RenderTextureFormat::ARGBFloat);
    Graphics::blit(small.get(), big.get());
    // Pixel 1 of 4 has its centre at 1.5 / 4 * 2 - 0.5 = 0.25 in source pixels, and positions
    // beyond the edge are clamped. So (1, 0) is 0.25, and (1, 1) blends both ways: 0.25 * 0.75 +
    // 0.75 * 0.25 = 0.375.
    struct Case {
        int x, y;
        float v;
    } cases[] = {{0, 0, 0}, {3, 0, 1}, {0, 3, 1}, {3, 3, 0}, {1, 0, 0.25f}, {1, 1, 0.375f}, {2, 1, 0.625f}};
    for (const Case& c : cases) EXPECT_TRUE(near(big->getPixel(c.x, c.y), grey(c.v))) << c.x << "," << c.y;

    // Downsampling a render texture into a smaller one goes the same way.
    auto one = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::ARGBFloat);
    // The single pixel samples the middle of the picture, where the four neighbours 0.375, 0.625,
    // 0.625 and 0.375 average to 0.5.
    Graphics::blit(big.get(), one.get());
    EXPECT_TRUE(near(one->getPixel(0, 0), grey(0.5f)));
}

TEST_F(GraphicsTest, BlitsToTheScreenDrawIntoThisFramesPicture) {
    // The screen gets the ramp's size, so the blit copies pixel for pixel and the last one can be
    // compared directly.
    Screen::setSize(4, 1);
    auto src = ramp();
    // A null destination stands for the screen.
    Graphics::blit(src.get(), nullptr);
    EXPECT_TRUE(near(ScreenCapture::lastFrame()->getPixel(3, 0), grey(0.4f)));
    frames(1);  // the next frame starts from the clear again
    EXPECT_EQ(ScreenCapture::lastFrame()->getPixel(3, 0), Color::black());

    Log::clear();
    // A null source is reported in the log and the destination keeps its content.
    Graphics::blit(nullptr, src.get());
    EXPECT_EQ(logCount("the source has no pixels"), 1);
    EXPECT_NEAR(reds(*src)[3], 0.4f, 1e-6);
}

}  // namespace
}  // namespace ovalune
