// GlRenderer: draws one frame of the running engine with OpenGL 3.3: every enabled camera in
// depth order into its viewport, then the overlay UI, the legacy screen pictures and the ads.
//
// Each camera first clears its part of the screen as its clear flags say (colour and depth to
// its background colour, depth only, or nothing), so cameras layer as a scene sets them up: a
// world camera clearing to its sky and a camera above it keeping that picture. Each draws only
// the layers of its culling mask. Parts of the window no camera covers are black.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/MeshCache.h"
#include "app/window/QuadBatch.h"
#include "app/window/RippleGpu.h"
#include "app/window/SceneRenderer.h"
#include "app/window/TextRenderer.h"
#include "app/window/TextureCache.h"
#include "app/window/UiRenderer.h"

namespace ovalune {

class Texture2D;

class GlRenderer {
public:
    GlRenderer();
    /// Builds the shaders (needs the current GL context); false with the reason in `error`.
    bool init(std::string& error);

    /// Draws the engine's present state into the bound framebuffer of `width` × `height` pixels.
    void drawFrame(int width, int height);
    /// The bound framebuffer's pixels as RGBA8, rows from the bottom.
    static std::vector<std::uint8_t> readPixels(int width, int height);
    /// The same pixels as an engine texture (for ScreenCapture and PNG files).
    static std::shared_ptr<Texture2D> readFrame(int width, int height);

private:
    TextureCache textures_;
    MeshCache meshes_;
    TextRenderer text_;
    QuadBatch batch_;
    SceneRenderer scene_;
    UiRenderer ui_;
    RippleGpu ripple_;  // the water ripple's passes while this renderer lives
};

}  // namespace ovalune
