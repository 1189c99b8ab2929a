// GlRenderer: the frame: cameras, canvases, screen pictures, ads.
#include "app/window/GlRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace ovalune {

// Draws a frame by collecting the scene and UI once, then letting each camera in turn clear its
// rectangle and draw its world and canvases, and last adding screen pictures, canvases without a
// camera and ads. The scene and UI drawers are built from the same texture, text and batch
// objects, which are declared before them and so constructed first. init has to succeed before the
// first drawFrame, and the endFrame calls close every frame for the caches.
GlRenderer::GlRenderer() : scene_(textures_, meshes_, text_, batch_), ui_(textures_, text_, batch_) {}

bool GlRenderer::init(std::string& error) {
    // A failure returns before the ripple is registered as the backend, and || stops at the first
    // one, so error keeps that step's message.
    if (!batch_.init(error) || !scene_.init(error)) return false;
    ripple_.init();
    RippleSystem::useBackend(&ripple_);
    // The lambda captures this, so the renderer must stay at its address while textures_ holds the
    // callback.
    textures_.setDrawnElsewhere([this](const std::shared_ptr<Texture>& t) { return ripple_.shown(t); });
    return true;
}

void GlRenderer::drawFrame(int width, int height) {
    ripple_.beginFrame();
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so state left by the previous frame would
    // leave part of the window or its depth uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    scene_.collect();
    ui_.collect();
    for (const Camera* cam : Camera::allCameras()) {
        Rect r = cam->pixelRect();
        int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        // glClear ignores the viewport; only the scissor keeps a camera from wiping its
        // neighbours' pixels.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        switch (cam->clearFlags) {
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
            default: {  // Skybox (there are none: the background colour) and SolidColor
                Color bg = cam->backgroundColor;
                glClearColor(bg.r, bg.g, bg.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
        }
        glDisable(GL_SCISSOR_TEST);
        scene_.draw(*cam);
        // Canvases are laid out against the whole window, not the camera's rectangle.
        glViewport(0, 0, width, height);
        ui_.drawCanvases(cam, width, height);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    ui_.drawScreenPictures(width, height);
    ui_.drawCanvases(nullptr, width, height);
    ui_.drawAds(width, height);

    textures_.endFrame();
    ripple_.endFrame();
    meshes_.endFrame();
    text_.endFrame();
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

std::shared_ptr<Texture2D> GlRenderer::readFrame(int width, int height) {
    std::vector<std::uint8_t> px = readPixels(width, height);
    auto t = std::make_shared<Texture2D>(width, height);
    t->setName("Screen");
    std::vector<Color>& out = t->pixels();
    // Alpha is set to 1, so whatever blending left in the framebuffer's alpha does not make the
    // picture translucent.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {px[i * 4] / 255.0f, px[i * 4 + 1] / 255.0f, px[i * 4 + 2] / 255.0f, 1.0f};
    t->apply();
    return t;
}

}  // namespace ovalune
