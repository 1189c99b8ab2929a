// TextureTest: PNG encode/decode round trips, textures from the manifests (files and flat
// colours), bad pictures, and bilinear sampling.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"

namespace ovalune {
namespace {

using test::near;

/// 3 x 2 with a different colour in every pixel, on exact 8-bit steps.
Texture2D sampleTexture() {
    // Pixel (2, 1) becomes 90, 120, 150, 155 in 8-bit steps. Red and alpha vary with x, green with
    // y and blue with both, so a flipped row, a mirrored column or swapped channels shows up in
    // the comparison.
    Texture2D t(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            t.setPixel(x, y,
                       {(40 * x + 10) / 255.0f, (100 * y + 20) / 255.0f, (x + 3 * y) * 30 / 255.0f,
                        (255 - 50 * x) / 255.0f});
    return t;
}

TEST(PngTest, RoundTripKeepsEveryPixelAndTheOrientation) {
    struct Case {
        bool alpha;
    } cases[] = {{true}, {false}};
    Texture2D src = sampleTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha ? "RGBA" : "RGB");
        std::string png = ScreenCapture::encodePng(src, c.alpha);
        ASSERT_GT(png.size(), 8u);
        // A PNG signature is eight bytes, and the letters follow one non-text byte, hence the
        // offset of 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        Texture2D back;
        std::string err;
        ASSERT_TRUE(back.loadImage(png, &err)) << err;
        ASSERT_EQ(back.width(), 3);
        ASSERT_EQ(back.height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                Color want = src.getPixel(x, y);
                // Without an alpha channel the picture decodes as opaque, though the source's
                // alpha falls to 155 / 255 in the last column.
                if (!c.alpha) want.a = 1;
                EXPECT_TRUE(near(back.getPixel(x, y), want)) << x << "," << y << ": " << back.getPixel(x, y);
            }
    }
}

TEST(PngTest, OutOfRangeChannelsAreClampedWhenEncoded) {
    Texture2D t(1, 1, {1.7f, -0.3f, 0.5f, 2});
    Texture2D back;
    ASSERT_TRUE(back.loadImage(ScreenCapture::encodePng(t)));
    // 1.7 and the alpha of 2 clamp to 1, and -0.3 clamps to 0. Half grey is 0.5 * 255 = 127.5,
    // which rounds up to 128. The tolerance is finer than one 8-bit step (about 0.0039), so 127
    // would fail.
    EXPECT_TRUE(near(back.getPixel(0, 0), {1, 0, 128 / 255.0f, 1}, 1e-3f)) << back.getPixel(0, 0);
}

TEST(PngTest, ABadImageLeavesTheTextureAsItWas) {
    std::string good = ScreenCapture::encodePng(sampleTexture());
    // The last two are real PNGs cut short: one soon after its header, the other missing the
    // 12-byte end chunk and 8 bytes before it. Decoding can therefore fail after the size is
    // already known, and the texture must still keep its old size and pixels.
    const std::string cases[] = {"", "not a png at all", good.substr(0, 40), good.substr(0, good.size() - 20)};
    for (const std::string& bytes : cases) {
        Texture2D t(2, 2, Color::white());
        std::string err;
        EXPECT_FALSE(t.loadImage(bytes, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.getPixel(1, 1), Color::white());
    }
}

TEST(TextureSampleTest, BilinearSamplesBetweenPixelCentresAndClampsAtTheEdges) {
    // Two pixels put their centres at u = 0.25 and 0.75. For u = 0.375 the position is 0.375 * 2 -
    // 0.5 = 0.25, a quarter of the way from black to white. Outside the centres the nearer edge
    // pixel is held, even for u = -3 or 7.
    Texture2D t(2, 1);
    t.setPixel(0, 0, Color::black());
    t.setPixel(1, 0, Color::white());
    struct Case {
        float u;
        float grey;
    } cases[] = {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0.375f, 0.25f}, {0, 0}, {-3, 0}, {1, 1}, {7, 1}};
    for (const Case& c : cases)
        EXPECT_TRUE(near(t.getPixelBilinear(c.u, 0.5f), {c.grey, c.grey, c.grey, 1})) << "u=" << c.u;
    EXPECT_EQ(t.getPixel(2, 0), Color::clear());  // out of range reads are clear
    t.setPixel(-1, 0, Color::white());            // and writes are ignored
    t.setPixel(2, 0, Color::white());
    EXPECT_EQ(t.getPixel(0, 0), Color::black());
    // The stray writes must not grow the store either: it still holds 2 * 1 pixels.
    EXPECT_EQ(t.pixels().size(), 2u);
}

// Textures fetched by name need content files and a manifest, which the fixture's helpers write,
// as well as its log to check for complaints.
class TextureAssetTest : public test::RenderFixture {};

TEST_F(TextureAssetTest, LoadsPicturesAndFlatColoursFromTheManifest) {
    std::string png = ScreenCapture::encodePng(sampleTexture());
    writeContent("art/room.png", png);
    writeContent("assets/textures.json", R"({"textures": {
        "room": {"file": "art/room.png"},
        "flat": {"size": [4, 2], "color": [1, 0, 0, 0.5]},
        "plain": {"size": [1, 1]}}})");
    // The picture and the manifest are both in place before this first lookup.
    auto room = Assets::get<Texture2D>("room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->width(), 3);
    EXPECT_TRUE(near(room->getPixel(2, 1), sampleTexture().getPixel(2, 1)));
    auto flat = Assets::get<Texture>("flat");  // as the general kind, which materials hold
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->width(), 4);
    EXPECT_EQ(std::dynamic_pointer_cast<Texture2D>(flat)->getPixel(3, 1), (Color{1, 0, 0, 0.5f}));
    // An entry with a size and no colour is filled with white.
    EXPECT_EQ(Assets::get<Texture2D>("plain")->getPixel(0, 0), Color::white());
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

TEST_F(TextureAssetTest, ABrokenEntryLogsOneLineAndGivesNoTexture) {
    std::string png = ScreenCapture::encodePng(sampleTexture());
    writeContent("art/garbage.png", "GIF89a... certainly not a PNG");
    // Half a real PNG gets past the signature check and fails later, so its expected reason
    // differs from that of the garbage file.
    writeContent("art/cut.png", png.substr(0, png.size() / 2));
    // All the broken entries share one manifest, yet each lookup below must log just its own line.
    // An entry is thus reported when it is asked for, and one bad entry does not spoil the others.
    writeContent("assets/textures.json", R"({"textures": {
        "garbage": {"file": "art/garbage.png"},
        "cut": {"file": "art/cut.png"},
        "absent": {"file": "art/absent.png"},
        "zero": {"size": [0, 4]},
        "huge": {"size": [100000, 2]},
        "badColour": {"size": [2, 2], "color": "red"},
        "both": {"file": "art/cut.png", "size": [2, 2]},
        "typo": {"flie": "art/cut.png"}}})");
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {{"garbage", "not a readable PNG"}, {"cut", "PNG image ("},   {"absent", "cannot open"},
                 {"zero", "out of range"},          {"huge", "out of range"}, {"badColour", "color"},
                 {"both", "not both"},              {"typo", "unknown key 'flie'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each entry, so the count of one covers both lookups of this name and nothing
        // from the entry before.
        Log::clear();
        EXPECT_FALSE(Assets::get<Texture2D>(c.name));
        EXPECT_FALSE(Assets::get<Texture2D>(c.name));  // asked again: no second line
        ASSERT_EQ(logLines().size(), 1u);
        // The line must quote the entry's name as well as give the reason, so that the faulty
        // entry can be found in the manifest.
        EXPECT_NE(lastLog().find(std::string("'") + c.name + "'"), std::string::npos) << lastLog();
        EXPECT_NE(lastLog().find(c.reason), std::string::npos) << lastLog();
    }
}

}  // namespace
}  // namespace ovalune
