// Graphics: drawing one texture into another, plain (bilinear copy) or through a shader pass
// that runs on the CPU over the pixel buffers.
#pragma once

#include <cstdint>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace ovalune {

class Graphics {
public:
    /// Copies `source` into `dest`, resampled bilinearly to the destination's size. A null `dest`
    /// draws into the screen's frame (ScreenCapture::lastFrame).
    static void blit(const Texture* source, RenderTexture* dest);
    /// Runs pass `pass` of `material`'s shader from `source` into `dest` (every pass in order when
    /// `pass` is -1). The pass sees `source` as "_MainTex" and reads every texture as it was before
    /// the pass, so `source` (or a property) may be `dest` itself. A missing pass or program leaves
    /// `dest` as it was, with one log line per shader and pass.
    static void blit(const Texture* source, RenderTexture* dest, const Material& material, int pass = -1);

    /// Shader passes run since the engine started (effects with a per-frame budget check it).
    static std::uint64_t passesRun();
};

}  // namespace ovalune
