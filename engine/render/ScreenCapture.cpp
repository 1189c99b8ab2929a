// ScreenCapture: frame read-back, PNG encoding and screenshot files.
#include "engine/render/ScreenCapture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace ovalune {

namespace {

// Supplies the current screen image, copies pixels out of it or out of a render target, and turns
// textures into PNG files. lastFrame is the one source for the screen: it returns the presented
// frame if there is one, otherwise a cleared texture cached for the current frame count.
// presentFrame switches between the two, and readPixels and captureScreen both go through
// lastFrame. writePng gets its bytes from encodePng before it touches the file.
struct State {
    std::shared_ptr<Texture2D> frame;
    bool presented = false;        // the front end's frame, kept as handed over
    std::int64_t clearedAt = -1;   // headless: the frame count of the last clear
};

State& state() {
    static State s;
    return s;
}

png_byte toByte(float v) { return static_cast<png_byte>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

OVALUNE_STATIC_RESET([] { state() = State{}; });

std::shared_ptr<Texture2D> ScreenCapture::lastFrame() {
    State& s = state();
    if (s.presented && s.frame) return s.frame;
    // Headless, each frame starts as the main camera's clear; screen blits of the frame draw on it.
    std::int64_t now = Engine::running() ? Time::frameCount() : 0;
    int w = Screen::width(), h = Screen::height();
    // Cleared once per frame count as long as the size holds, so blits made earlier in the same
    // frame are not wiped by a second call.
    if (!s.frame || s.frame->width() != w || s.frame->height() != h || s.clearedAt != now) {
        Camera* cam = Engine::running() ? Camera::main() : nullptr;
        Color bg = cam ? cam->backgroundColor : Color::black();
        // Forces the screen opaque, whatever alpha the camera's background colour carries.
        bg.a = 1;
        if (!s.frame) s.frame = std::make_shared<Texture2D>();
        // The same texture object is refilled each time, so a pointer kept from an earlier call
        // shows the new frame; captureScreen copies for a lasting picture.
        s.frame->resize(w, h, bg);
        s.frame->setName("Screen");
        s.clearedAt = now;
    }
    return s.frame;
}

void ScreenCapture::presentFrame(std::shared_ptr<Texture2D> frame) {
    State& s = state();
    // Must come before the move below, which leaves the parameter empty.
    s.presented = static_cast<bool>(frame);
    s.frame = std::move(frame);
    s.clearedAt = -1;
}

void ScreenCapture::readPixels(Texture2D& into, Rect source, int destX, int destY) {
    std::shared_ptr<RenderTexture> active = RenderTexture::active();
    // Declared outside the branch to keep the texture alive during the copy, since the view is
    // made from a raw pointer.
    std::shared_ptr<Texture2D> frame;
    PixelView from;
    if (active) {
        // A target not yet created gets its buffer here, so it reads as transparent black.
        active->create();
        from = PixelView::of(active.get());
    } else {
        frame = lastFrame();
        from = PixelView::of(frame.get());
    }
    // Floor rather than a plain cast, which would round towards zero: -0.5 must start at pixel -1,
    // not 0.
    int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
    int w = static_cast<int>(std::floor(source.width)), h = static_cast<int>(std::floor(source.height));
    for (int y = 0; y < h; ++y) {
        int sy = y0 + y;
        if (sy < 0 || sy >= from.height) continue;
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x;
            // Skipped columns still count towards the destination: with x0 = -2, source column 0
            // lands at destX + 2.
            if (sx < 0 || sx >= from.width) continue;
            into.setPixel(destX + x, destY + y, from.data[static_cast<std::size_t>(sy) * from.width + sx]);
        }
    }
}

std::shared_ptr<Texture2D> ScreenCapture::capture(const RenderTexture& rt) {
    auto t = std::make_shared<Texture2D>();
    if (!rt.isCreated()) return t;
    t->resize(rt.width(), rt.height());
    t->pixels() = rt.pixels();
    t->apply();
    return t;
}

std::shared_ptr<Texture2D> ScreenCapture::captureScreen() {
    std::shared_ptr<Texture2D> frame = lastFrame();
    auto t = std::make_shared<Texture2D>(frame->width(), frame->height());
    t->pixels() = frame->pixels();
    t->apply();
    return t;
}

std::string ScreenCapture::encodePng(const Texture2D& texture, bool withAlpha) {
    int w = texture.width(), h = texture.height();
    // The loops below index by width and height, so a pixel list of another length must be turned
    // away first.
    if (w <= 0 || h <= 0 || texture.pixels().size() != static_cast<std::size_t>(w) * h) return {};
    const int channels = withAlpha ? 4 : 3;
    // PNG rows run top-down; ours start at the bottom.
    std::vector<png_byte> raw(static_cast<std::size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y) {
        // Flips the rows: in an image 3 high, y = 0 goes to row 2 and y = 2 to row 0.
        png_byte* row = raw.data() + static_cast<std::size_t>(h - 1 - y) * w * channels;
        for (int x = 0; x < w; ++x) {
            const Color& c = texture.pixels()[static_cast<std::size_t>(y) * w + x];
            png_byte* p = row + x * channels;
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            if (withAlpha) p[3] = toByte(c.a);
        }
    }
    // The zero initialisation matters: libpng expects the opaque pointer to be null before the
    // first call.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed. The row stride of 0 says that rows
    // are packed without padding, as they are in raw.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, raw.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, raw.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    png_image_free(&img);
    // The second call sets size to the bytes really written, so any spare room at the end is cut
    // off.
    bytes.resize(size);
    return bytes;
}

bool ScreenCapture::writePng(const std::filesystem::path& path, const Texture2D& texture, bool withAlpha,
                             std::string* error) {
    std::string bytes = encodePng(texture, withAlpha);
    if (bytes.empty()) {
        if (error)
            *error = "cannot encode a " + std::to_string(texture.width()) + "x" + std::to_string(texture.height()) +
                     " texture as PNG";
        return false;
    }
    return writeFileAtomic(path, bytes, error);
}

std::string ScreenCapture::screenshotFileName(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    // The finest unit is a second, so two times within the same second give the same name.
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &local);
    return std::string(buf) + ".png";
}

}  // namespace ovalune
