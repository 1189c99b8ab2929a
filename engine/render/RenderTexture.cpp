// RenderTexture: CPU render targets, the active target and the temporary pool.
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {

// Keeps render targets as CPU pixel buffers and lends out temporaries from a pool. One static
// State holds the pool and a weak reference to the active target, so making a texture active does
// not keep it alive. getTemporary hands out a free match or a new texture and marks it borrowed.
// releaseTemporary clears that mark and stamps the frame, from which a later getTemporary judges
// its age.
struct Pooled {
    std::shared_ptr<RenderTexture> rt;
    bool borrowed = false;
    std::int64_t freedAt = 0;  // frame of the last release
};

struct State {
    std::weak_ptr<RenderTexture> active;
    std::vector<Pooled> pool;
};

State& state() {
    static State s;
    return s;
}

// Without a running engine the frame is a constant 0, so free textures do not age.
std::int64_t frameNow() { return Engine::running() ? Time::frameCount() : 0; }

int side(int v, const char* which) {
    int c = std::clamp(v, 1, Texture2D::kMaxSide);
    if (c != v)
        Log::write("RenderTexture: " + std::string(which) + " " + std::to_string(v) + " is out of range; using " +
                   std::to_string(c));
    return c;
}

// Rounds to the nearest of 256 levels: 0.2 is 51 steps and stays as it is, while 0.3 is 76.5 steps
// and cannot be kept exactly.
float quantise(float v) { return std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

}  // namespace

// Emptying the pool does not destroy textures that callers still hold, but releaseTemporary no
// longer knows them afterwards and only logs.
OVALUNE_STATIC_RESET([] { state() = State{}; });

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : depth_(depth), format_(format) {
    width_ = side(width, "width");
    height_ = side(height, "height");
}

void RenderTexture::create() {
    if (created_) return;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, Color::clear());
    created_ = true;
    ++version_;
}

void RenderTexture::release() {
    if (!created_) return;
    pixels_.clear();
    // clear() alone would keep the vector's capacity, so this asks for the memory itself to be
    // given back.
    pixels_.shrink_to_fit();
    created_ = false;
    ++version_;
}

void RenderTexture::clear(Color c) {
    create();
    if (eightBit()) c = {quantise(c.r), quantise(c.g), quantise(c.b), quantise(c.a)};
    std::fill(pixels_.begin(), pixels_.end(), c);
    ++version_;
}

Color RenderTexture::getPixel(int x, int y) const {
    if (!created_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void RenderTexture::storePixels(std::vector<Color>& pixels) {
    // Checked before anything is touched, so a wrong size leaves content, version and the caller's
    // buffer as they were.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_) {
        Log::write("RenderTexture: " + std::to_string(pixels.size()) + " pixels do not fit " + std::to_string(width_) +
                   "x" + std::to_string(height_) + "; content kept");
        return;
    }
    if (eightBit())
        for (Color& c : pixels) c = {quantise(c.r), quantise(c.g), quantise(c.b), quantise(c.a)};
    if (!created_) {
        pixels_.clear();
        created_ = true;
    }
    // Swapping avoids copying the pixels. A texture that was not created has no old buffer, so the
    // caller then gets an empty one back.
    pixels_.swap(pixels);
    ++version_;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return state().active.lock(); }

void RenderTexture::setActive(const std::shared_ptr<RenderTexture>& rt) { state().active = rt; }

std::shared_ptr<RenderTexture> RenderTexture::getTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
    auto& pool = state().pool;
    // Ages are counted in frames: a texture freed at frame 100 survives requests up to frame 115
    // and is dropped by the first one from frame 116 on.
    std::int64_t now = frameNow();
    // Drop free ones nobody asked for in a while, so a change of size does not keep the old ones.
    std::erase_if(pool, [&](const Pooled& p) { return !p.borrowed && now - p.freedAt > kTemporaryFrames; });
    // Clamped as in the constructor, so that an out-of-range request still finds the pooled
    // texture made for it earlier.
    int w = std::clamp(width, 1, Texture2D::kMaxSide), h = std::clamp(height, 1, Texture2D::kMaxSide);
    for (Pooled& p : pool) {
        const RenderTexture& rt = *p.rt;
        if (!p.borrowed && rt.width() == w && rt.height() == h && rt.depth() == depth && rt.format() == format) {
            // A reused texture keeps whatever was last drawn into it; a new one starts out
            // transparent black.
            p.borrowed = true;
            return p.rt;
        }
    }
    auto rt = std::make_shared<RenderTexture>(width, height, depth, format);
    rt->setName("TempBuffer " + std::to_string(pool.size()) + " " + std::to_string(rt->width()) + "x" +
                std::to_string(rt->height()));
    rt->create();
    pool.push_back({rt, true, now});
    return rt;
}

void RenderTexture::releaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    for (Pooled& p : state().pool)
        if (p.rt == rt) {
            if (!p.borrowed) {
                Log::write("RenderTexture.releaseTemporary: '" + rt->name() + "' was already released");
                return;
            }
            p.borrowed = false;
            p.freedAt = frameNow();
            return;
        }
    Log::write("RenderTexture.releaseTemporary: '" + rt->name() + "' is not a temporary render texture");
}

int RenderTexture::temporaryCount() { return static_cast<int>(state().pool.size()); }

}  // namespace ovalune
