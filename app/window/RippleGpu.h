// RippleGpu: the water ripple's height field on the graphics card. It runs the water shader's two
// passes (add a drop, one wave step) as GL programs rendering into textures, keeps each ripple
// buffer's texture in step with its CPU pixels in whichever direction is newer, and draws the
// water picture the renderer shows for a buffer: the surface shaded by the height field's slope,
// so rings read as light and dark bands.
//
// A program that does not build or a render target the driver refuses is one log line; that
// work then stays on the CPU (RippleSystem's own passes), and nothing else changes.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/window/GlProgram.h"
#include "app/window/TextureCache.h"
#include "world/RippleSystem.h"

namespace ovalune {

class RippleGpu : public RippleBackend {
public:
    /// What tests change to see the fallbacks; the game uses the defaults.
    struct Options {
        const char* dropFragment = nullptr;  // null: the built-in programs
        const char* stepFragment = nullptr;
        GLenum targetFormat = GL_RGBA8;      // internal format of the height textures
    };

    RippleGpu() = default;
    explicit RippleGpu(Options options) : options_(options) {}
    ~RippleGpu() override;
    RippleGpu(const RippleGpu&) = delete;
    RippleGpu& operator=(const RippleGpu&) = delete;

    /// Builds the programs (needs the current GL context). Never fails: what does not build is
    /// logged once and left to the CPU.
    void init();

    bool run(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
             const Material& material, int pass) override;
    void download(RenderTexture& texture) override;
    void adopt(const std::shared_ptr<RenderTexture>& buffer) override { this->buffer(buffer); }

    /// What the renderer draws for `texture`: the shaded water when it is a ripple buffer this
    /// has seen, else null (the texture cache uploads it as any other).
    const GlTexture* shown(const std::shared_ptr<Texture>& texture);
    /// Shades the buffers drawn last frame whose heights changed, before this frame's drawing
    /// starts: switching targets in the middle of it makes a tiling rasteriser (llvmpipe) flush
    /// the half-drawn frame.
    void beginFrame();
    /// Frees the GL objects of buffers that are gone (once a frame).
    void endFrame();

    /// Passes run here since init.
    std::uint64_t passesRun() const { return passes_; }
    /// True when both passes run here (their programs built).
    bool stepsHere() const { return stepReady_; }

private:
    struct Target {
        GlTexture gl;
        GLuint fbo = 0;
    };
    struct Buffer {
        std::weak_ptr<RenderTexture> texture;
        Target heights;                    // the height field, as the CPU pixels keep it
        Target shaded;                     // the water picture drawn from it
        std::uint64_t cpuVersion = ~0ull;  // version of the CPU pixels the card last matched
        bool cardNewer = false;            // a pass here wrote it after that
        bool shadedStale = true;
        bool shown = false;                // drawn last frame: worth shading before the next
        bool failed = false;               // no render target: left to the CPU for good
    };

    /// The buffer of `rt`, uploaded when its CPU pixels changed; null when it has no target here.
    Buffer* buffer(const std::shared_ptr<RenderTexture>& rt);
    bool makeTarget(Target& t, int width, int height, GLenum format);
    void freeTarget(Target& t);
    void upload(Buffer& b, const RenderTexture& rt);
    void shade(Buffer& b);
    void drawInto(const Target& t);

    Options options_;
    GlProgram drop_, step_, shade_;
    GLuint vao_ = 0;
    bool stepReady_ = false, shadeReady_ = false;
    bool targetSaid_ = false;
    std::unordered_map<const RenderTexture*, Buffer> buffers_;
    std::map<std::pair<int, int>, Target> scratch_;  // by size: what a pass draws into before the swap
    std::uint64_t passes_ = 0;
};

}  // namespace ovalune
