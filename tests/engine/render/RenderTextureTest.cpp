// RenderTextureTest: creating and releasing the pixel buffer, the active target, and the pool
// of temporaries.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/RenderTexture.h"

namespace ovalune {
namespace {

// Covers a RenderTexture's life on its own and in the pool of temporaries. The size is settled at
// construction, but the pixels exist only from create(), or a first clear(), until release(). The
// active target and the pool are static state of the class, so the checks for no active target and
// for exact pool counts rely on a test starting without leftovers. getTemporary() lends a texture
// out, releaseTemporary() frees it for reuse, and free ones are dropped as frames go by.
class RenderTextureTest : public test::RenderFixture {};

TEST_F(RenderTextureTest, TheBufferExistsFromCreateUntilRelease) {
    RenderTexture rt(8, 4);
    EXPECT_FALSE(rt.isCreated());
    EXPECT_TRUE(rt.pixels().empty());
    EXPECT_FALSE(PixelView::of(&rt));
    rt.create();
    ASSERT_EQ(rt.pixels().size(), 32u);
    EXPECT_EQ(rt.getPixel(7, 3), Color::clear());
    rt.clear({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(PixelView::of(&rt).at(100, -5), rt.getPixel(7, 0));  // views clamp to the edges
    EXPECT_EQ(rt.getPixel(8, 0), Color::clear());                   // direct reads outside are clear
    rt.release();
    EXPECT_FALSE(rt.isCreated());
    EXPECT_TRUE(rt.pixels().empty());
    rt.clear(Color::white());  // drawing into a released texture creates it again
    EXPECT_TRUE(rt.isCreated());
    EXPECT_EQ(rt.getPixel(0, 0), Color::white());
}

TEST_F(RenderTextureTest, SizesOutOfRangeAreBroughtInWithALogLine) {
    struct Case {
        int w, h, wantW, wantH;
    } cases[] = {{0, 5, 1, 5}, {-3, -3, 1, 1}, {100000, 2, Texture2D::kMaxSide, 2}, {16, 16, 16, 16}};
    for (const Case& c : cases) {
        Log::clear();
        RenderTexture rt(c.w, c.h);
        EXPECT_EQ(rt.width(), c.wantW);
        EXPECT_EQ(rt.height(), c.wantH);
        // One log line per corrected side: 0 x 5 gives one, -3 x -3 two and 16 x 16 none.
        int bad = (c.w != c.wantW) + (c.h != c.wantH);
        EXPECT_EQ(static_cast<int>(logLines().size()), bad) << c.w << "x" << c.h;
    }
}

TEST_F(RenderTextureTest, StoringPixelsOfTheWrongCountKeepsTheContent) {
    RenderTexture rt(2, 2);
    rt.clear(Color::white());
    // A 2 x 2 texture holds 4 pixels, so a list of 3 colours does not fit and none of them may be
    // stored.
    std::vector<Color> wrong(3, Color::black());
    rt.storePixels(wrong);
    EXPECT_EQ(rt.getPixel(1, 1), Color::white());
    EXPECT_EQ(logCount("do not fit 2x2"), 1);
}

TEST_F(RenderTextureTest, ActiveFollowsTheTextureAndReadsEmptyOnceItIsGone) {
    EXPECT_EQ(RenderTexture::active(), nullptr);
    auto rt = std::make_shared<RenderTexture>(2, 2);
    RenderTexture::setActive(rt);
    EXPECT_EQ(RenderTexture::active(), rt);
    // rt was the only owner. The active target is held without ownership, so it now reads as null
    // and does not keep the texture alive.
    rt.reset();
    EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(RenderTextureTest, TemporariesAreReusedOnlyWhenFreeAndOfTheSameKind) {
    auto a = RenderTexture::getTemporary(64, 64);
    auto b = RenderTexture::getTemporary(64, 64);
    EXPECT_NE(a, b);  // a borrowed one is not handed out twice
    EXPECT_TRUE(a->isCreated());
    RenderTexture::releaseTemporary(a);
    struct Case {
        int w, h, depth;
        RenderTextureFormat format;
        bool reused;
    } cases[] = {{32, 64, 0, RenderTextureFormat::Default, false},
                 {64, 64, 24, RenderTextureFormat::Default, false},
                 {64, 64, 0, RenderTextureFormat::ARGBFloat, false},
                 {64, 64, 0, RenderTextureFormat::Default, true}};
    // a is the one free texture here. The three rows that differ in size, depth or format come
    // first and must leave it free, so the last row can still get it.
    for (const Case& c : cases) {
        auto t = RenderTexture::getTemporary(c.w, c.h, c.depth, c.format);
        EXPECT_EQ(t == a, c.reused) << c.w << "x" << c.h << " depth " << c.depth << " " << enumName(c.format);
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->depth(), c.depth);
        EXPECT_EQ(t->format(), c.format);
    }
    // a and b plus the three made for the mismatched rows; the count includes textures still on
    // loan.
    EXPECT_EQ(RenderTexture::temporaryCount(), 5);
}

TEST_F(RenderTextureTest, ReleasingTwiceOrReleasingAnOwnTextureIsRefused) {
    auto t = RenderTexture::getTemporary(8, 8);
    RenderTexture::releaseTemporary(t);
    RenderTexture::releaseTemporary(t);
    EXPECT_EQ(logCount("was already released"), 1);
    auto own = std::make_shared<RenderTexture>(8, 8);
    own->setName("Mine");
    RenderTexture::releaseTemporary(own);
    EXPECT_EQ(logCount("'Mine' is not a temporary render texture"), 1);
    // A refused texture must not slip into the pool, so a request for its size gets another one.
    EXPECT_NE(RenderTexture::getTemporary(8, 8), own);
    RenderTexture::releaseTemporary(nullptr);  // nothing to give back
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(RenderTextureTest, FreeTemporariesUnusedForAWhileAreDropped) {
    auto t = RenderTexture::getTemporary(16, 16);
    RenderTexture::releaseTemporary(t);
    frames(RenderTexture::kTemporaryFrames);
    EXPECT_EQ(RenderTexture::getTemporary(16, 16), t);  // still there after kTemporaryFrames
    RenderTexture::releaseTemporary(t);
    auto kept = RenderTexture::getTemporary(4, 4);       // borrowed ones are never dropped
    frames(RenderTexture::kTemporaryFrames + 1);
    // Watching through a weak_ptr and resetting t leaves no owner in this test, so expired() shows
    // that the pool let go. Comparing addresses would not prove it, as a new texture may land
    // where the old one was.
    std::weak_ptr<RenderTexture> old = t;
    t.reset();
    auto fresh = RenderTexture::getTemporary(16, 16);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(RenderTexture::temporaryCount(), 2);
    RenderTexture::releaseTemporary(kept);
    EXPECT_TRUE(logLines().empty()) << lastLog();
}

}  // namespace
}  // namespace ovalune
