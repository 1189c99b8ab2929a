// WindowSession: the open window of a run.
#include "app/window/WindowSession.h"

#include <SDL2/SDL.h>

#include <ctime>

#include "app/window/InputBridge.h"
#include "app/window/WindowRenderSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/io/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"

namespace ovalune {

// Ties a window, its renderer and its sound device to the running engine for as long as the
// session lives. Opening registers draw with the render system as the last step, so a failed start
// leaves no callback behind. For each step the caller runs pollEvents, lets the engine render,
// which calls draw, and then endFrame, which swaps the buffers. Reading pixels has to happen
// between drawing and that swap. The callback holds a raw pointer to the session, so the
// destructor removes it first.
std::unique_ptr<WindowSession> WindowSession::open(const Options& options, std::string& error) {
    std::unique_ptr<WindowSession> s(new WindowSession());
    s->options_ = options;
    s->window_ = Window::open(options.window, error);
    if (!s->window_) return nullptr;
    s->renderer_ = std::make_unique<GlRenderer>();
    std::string glError;
    if (!s->renderer_->init(glError)) {
        error = noWindowMessage("the OpenGL shaders did not build (" + glError + ")");
        return nullptr;
    }
    if (options.audio) s->audio_ = std::make_unique<AudioDevice>();
    if (options.playerInput) SDL_StartTextInput();
    s->applySize();
    WindowSession* self = s.get();
    WindowRenderSystem::setDrawer([self] { self->draw(); });
    return s;
}

WindowSession::~WindowSession() {
    WindowRenderSystem::setDrawer({});
    // The engine may still hold this session's last picture, so it is withdrawn before the window
    // goes.
    if (presentedToEngine_) ScreenCapture::presentFrame(nullptr);
    renderer_.reset();  // its GL objects go while the context lives
}

// Compares first, so Screen::setSize runs just when the drawable size really differs.
void WindowSession::applySize() {
    glm::ivec2 size = window_->drawableSize();
    if (size.x != Screen::width() || size.y != Screen::height()) Screen::setSize(size.x, size.y);
}

// Empties the queue. Quit and the full screen keys end their turn with continue and never reach
// InputBridge; F12 sets a flag and is still passed on.
void WindowSession::pollEvents() {
    SDL_Event e;
    const Uint32 id = window_->id();
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closed_ = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == id) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                applySize();
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                window_->toggleFullscreen();
                applySize();
                continue;
            }
            if (k == SDLK_F12) screenshotAsked_ = true;
        }
        if (options_.playerInput) InputBridge::feed(e, window_->drawableSize(), window_->pixelScale());
    }
}

// Renders into the back buffer without showing it; endFrame swaps later.
void WindowSession::draw() {
    glm::ivec2 size = window_->drawableSize();
    renderer_->drawFrame(size.x, size.y);
    ++framesDrawn_;
    // A routine that waits for the end of this frame may read the screen (a shared screenshot):
    // hand it the picture. Other frames are not read back, which would cost a copy each frame.
    if (Engine::running() && Engine::current().routines().endOfFrameWaiting()) {
        ScreenCapture::presentFrame(GlRenderer::readFrame(size.x, size.y));
        presentedToEngine_ = true;
    } else if (presentedToEngine_) {
        // Clears the picture once, on the first frame that nobody waits for, so that no stale one
        // stays behind.
        ScreenCapture::presentFrame(nullptr);
        presentedToEngine_ = false;
    }
}

// The screenshot comes before present because it reads the back buffer just drawn. A failed write
// is logged and the frame still goes on.
void WindowSession::endFrame(double dt) {
    if (screenshotAsked_) {
        screenshotAsked_ = false;
        std::filesystem::path dir = options_.screenshotDir.empty()
                                        ? std::filesystem::path(Application::persistentDataPath())
                                        : options_.screenshotDir;
        std::filesystem::path file = dir / ScreenCapture::screenshotFileName(std::time(nullptr));
        glm::ivec2 size = window_->drawableSize();
        std::string error;
        if (ScreenCapture::writePng(file, *GlRenderer::readFrame(size.x, size.y), false, &error))
            Log::write("Screenshot: " + file.string());
        else
            Log::write("Screenshot: cannot write " + file.string() + " (" + error + ")");
    }
    window_->present();
    if (audio_) audio_->pump(dt);
}

// Reports failure through the result and `error`. The extra drawFrame bypasses draw, so
// framesDrawn_ does not change.
bool WindowSession::saveScreenshot(const std::filesystem::path& file, std::string& error) {
    glm::ivec2 size = window_->drawableSize();
    renderer_->drawFrame(size.x, size.y);  // the back buffer is undefined after a swap
    return ScreenCapture::writePng(file, *GlRenderer::readFrame(size.x, size.y), false, &error);
}

}  // namespace ovalune
