// ScreenCaptureTest: the headless frame, reading pixels back from the screen or a render
// texture, screenshot files and their names.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"

namespace ovalune {
namespace {

using test::near;

// Runs captures against a small fixture scene and compares the pixels with values worked out by
// hand. The screen size and the active render target are shared state that a capture reads, so the
// tests set them first. Pixels travel from a frame or render texture into a Texture2D, then
// through PNG encoding to a file and back. The file name depends on a time value alone, so it is
// tested without the fixture.
class ScreenCaptureTest : public test::RenderFixture {};

TEST_F(ScreenCaptureTest, TheHeadlessFrameIsTheMainCamerasClearAtTheScreensSize) {
    Screen::setSize(40, 30);
    EXPECT_EQ(ScreenCapture::lastFrame()->getPixel(0, 0), Color::black());  // no camera yet
    loadBuilt("S", [] {
        GameObject& g = GameObject::create("Main Camera");
        g.setTag("MainCamera");
        g.addComponent<Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 0};
    });
    auto frame = ScreenCapture::lastFrame();
    EXPECT_EQ(frame->width(), 40);
    EXPECT_EQ(frame->height(), 30);
    EXPECT_EQ(frame->getPixel(39, 29), (Color{0.2f, 0.4f, 0.6f, 1}));  // the screen is opaque

    // What the front end presents is the frame from then on.
    auto shown = std::make_shared<Texture2D>(2, 2, Color::white());
    ScreenCapture::presentFrame(shown);
    // A whole frame runs after the present, so the main camera's clear would show here if it took
    // the frame back.
    frames(1);
    // Compares pointers: the very texture handed over comes back, not a copy.
    EXPECT_EQ(ScreenCapture::lastFrame(), shown);
}

TEST_F(ScreenCaptureTest, ReadPixelsTakesARectOfTheActiveTargetOrOfTheScreen) {
    Screen::setSize(4, 4);
    auto rt = std::make_shared<RenderTexture>(4, 4, 0, RenderTextureFormat::ARGBFloat);
    std::vector<Color> px;
    // Red tells where a pixel came from: column x of row y holds (4 * y + x) / 16. Sixteenths are
    // exact in a float, so the checks can use EXPECT_EQ.
    for (int i = 0; i < 16; ++i) px.push_back({i / 16.0f, 0, 0, 1});
    rt->storePixels(px);

    Texture2D into(3, 3, Color::white());
    RenderTexture::setActive(rt);
    // Source (2, 1) lands on (1, 0), giving index 4 * 1 + 2 = 6; source (3, 2) lands on (2, 1),
    // giving 11. The last two cases lie outside the copied 2 x 2 and must stay white.
    ScreenCapture::readPixels(into, Rect(2, 1, 2, 2), 1, 0);
    struct Case {
        int x, y;
        Color c;
    } cases[] = {{1, 0, {6 / 16.0f, 0, 0, 1}}, {2, 0, {7 / 16.0f, 0, 0, 1}}, {1, 1, {10 / 16.0f, 0, 0, 1}},
                 {2, 1, {11 / 16.0f, 0, 0, 1}}, {0, 0, Color::white()},       {1, 2, Color::white()}};
    for (const Case& c : cases) EXPECT_EQ(into.getPixel(c.x, c.y), c.c) << c.x << "," << c.y;

    // Rects reaching past either texture copy only what both hold.
    ScreenCapture::readPixels(into, Rect(3, 3, 5, 5), 2, 2);
    EXPECT_EQ(into.getPixel(2, 2), (Color{15 / 16.0f, 0, 0, 1}));

    // With no active target the read falls back to the screen, black here because the scene has no
    // camera.
    RenderTexture::setActive(nullptr);
    Texture2D screen(4, 4, Color::white());
    ScreenCapture::readPixels(screen, Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(screen.getPixel(3, 3), Color::black());

    auto copy = ScreenCapture::capture(*rt);
    EXPECT_EQ(copy->pixels(), rt->pixels());
    EXPECT_EQ(ScreenCapture::capture(RenderTexture(2, 2))->width(), 0);  // never created: nothing to read
}

TEST_F(ScreenCaptureTest, AScreenshotFileHoldsTheScreenAtItsPixelSize) {
    Screen::setSize(64, 48);
    auto shot = std::make_shared<Texture2D>(Screen::width(), Screen::height());
    ScreenCapture::readPixels(*shot, Rect(0, 0, 64, 48), 0, 0);
    shot->apply();
    // The name is built once, so both writes below hit the same path even if the clock ticks
    // between them.
    std::filesystem::path file = dataDir() / ScreenCapture::screenshotFileName(std::time(nullptr));
    std::string err;
    ASSERT_TRUE(ScreenCapture::writePng(file, *shot, false, &err)) << err;
    // A second shot in the same second replaces the first.
    ASSERT_TRUE(ScreenCapture::writePng(file, *ScreenCapture::captureScreen(), false, &err)) << err;
    auto bytes = readWholeFile(file, 1 << 20);
    ASSERT_TRUE(bytes);
    Texture2D back;
    ASSERT_TRUE(back.loadImage(*bytes, &err)) << err;
    EXPECT_EQ(back.width(), 64);
    EXPECT_EQ(back.height(), 48);
    EXPECT_EQ(back.getPixel(10, 10), Color::black());
}

TEST_F(ScreenCaptureTest, FailedWritesAndEmptyTexturesGiveAReason) {
    Texture2D t(2, 2, Color::white());
    std::string err;
    EXPECT_FALSE(ScreenCapture::writePng(dataDir() / "no" / "such" / "dir" / "a.png", t, true, &err));
    EXPECT_NE(err.find("cannot create"), std::string::npos) << err;
    // Cleared so the next check cannot pass on text left from the first failure.
    err.clear();
    EXPECT_FALSE(ScreenCapture::writePng(dataDir() / "empty.png", Texture2D(), true, &err));
    EXPECT_NE(err.find("cannot encode a 0x0 texture"), std::string::npos) << err;
    // A texture that cannot be encoded must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "empty.png"));
}

TEST(ScreenshotNameTest, LocalTimeAsYearMonthDayHourMinuteSecond) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    } cases[] = {{2024, 3, 5, 7, 8, 9, "2024-03-05-070809.png"}, {1999, 12, 31, 23, 59, 58, "1999-12-31-235958.png"}};
    for (const Case& c : cases) {
        std::tm tm{};
        // std::tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
        tm.tm_year = c.year - 1900;
        tm.tm_mon = c.month - 1;
        tm.tm_mday = c.day;
        tm.tm_hour = c.hour;
        tm.tm_min = c.minute;
        tm.tm_sec = c.second;
        // A negative flag lets mktime work out daylight saving for the date; a fixed 0 could shift
        // the hour in some time zones.
        tm.tm_isdst = -1;
        EXPECT_EQ(ScreenCapture::screenshotFileName(std::mktime(&tm)), c.name);
    }
}

}  // namespace
}  // namespace ovalune
