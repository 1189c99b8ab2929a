// Graphics: CPU blits, plain and through shader passes.
#include "engine/render/Graphics.h"

#include <set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"

namespace ovalune {

namespace {

// Draws one texture into another on the CPU, as a resampled copy or by running a material's shader
// passes. Both blits wrap the destination in a Target, which hides whether the pixels belong to a
// render texture or to the screen's frame, work on a separate buffer of width times height
// colours, and store it only when it is finished. Failures go through reportOnce, whose set of
// lines sits beside the pass counter in one static state; the static reset clears both together.
struct State {
    std::uint64_t passes = 0;
    std::set<std::string, std::less<>> reported;
};

State& state() {
    static State s;
    return s;
}

// The whole text is the key, so a blit that fails each frame logs one line, while another shader
// name or pass number logs again.
void reportOnce(const std::string& line) {
    if (state().reported.insert(line).second) Log::write(line);
}

/// The pixels a blit writes: a render texture, or the screen's frame.
struct Target {
    RenderTexture* rt = nullptr;
    std::shared_ptr<Texture2D> frame;

    explicit Target(RenderTexture* dest) : rt(dest) {
        if (!rt) frame = ScreenCapture::lastFrame();
        else rt->create();
    }
    int width() const { return rt ? rt->width() : frame->width(); }
    int height() const { return rt ? rt->height() : frame->height(); }
    std::vector<Color> current() const { return rt ? rt->pixels() : frame->pixels(); }
    void store(std::vector<Color>& px) {
        if (rt) {
            rt->storePixels(px);
        } else {
            // The swap leaves the frame's old pixels in px, so a caller must not go on using its
            // buffer after store.
            frame->pixels().swap(px);
            frame->apply();
        }
    }
};

}  // namespace

OVALUNE_STATIC_RESET([] { state() = State{}; });

void Graphics::blit(const Texture* source, RenderTexture* dest) {
    PixelView src = PixelView::of(source);
    if (!src) {
        reportOnce("Graphics.blit: the source has no pixels; nothing drawn");
        return;
    }
    Target t(dest);
    int w = t.width(), h = t.height();
    std::vector<Color> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y) * w + x] = src.sample((x + 0.5f) / w, (y + 0.5f) / h);
    t.store(out);
}

void Graphics::blit(const Texture* source, RenderTexture* dest, const Material& material, int pass) {
    const Shader* shader = material.shader().get();
    if (!shader) {
        reportOnce("Graphics.blit: material '" + material.name() + "' has no shader; nothing drawn");
        return;
    }
    if (pass < -1 || pass >= shader->passCount()) {
        reportOnce("Graphics.blit: shader '" + shader->name() + "' has no pass " + std::to_string(pass) + " (it has " +
                   std::to_string(shader->passCount()) + "); nothing drawn");
        return;
    }
    // With pass -1 and three passes this gives 0 to 2; a shader without passes gives last = -1 and
    // the loop is skipped.
    int first = pass == -1 ? 0 : pass, last = pass == -1 ? shader->passCount() - 1 : pass;
    Target t(dest);
    // Each pass gets the same source; the output of an earlier pass reaches a later one through
    // the destination.
    for (int p = first; p <= last; ++p) {
        const ShaderPass* program = ShaderPasses::find(shader->name(), p);
        if (!program) {
            reportOnce("Graphics.blit: pass " + std::to_string(p) + " of shader '" + shader->name() +
                       "' has no program; nothing drawn");
            continue;
        }
        // The pass writes a copy, so whatever it reads (the destination included) stays as it was.
        std::vector<Color> out = t.current();
        PassContext ctx(material, source, t.width(), t.height(), out);
        try {
            (*program)(ctx);
        } catch (const std::exception& e) {
            reportOnce("Graphics.blit: pass " + std::to_string(p) + " of shader '" + shader->name() + "' failed: " +
                       e.what() + "; nothing drawn");
            // Drops the half-written buffer and goes on, so the passes after a failed one still
            // run.
            continue;
        }
        ++state().passes;
        t.store(out);
    }
}

std::uint64_t Graphics::passesRun() { return state().passes; }

}  // namespace ovalune
