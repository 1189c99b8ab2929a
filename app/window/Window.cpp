// Window: SDL2 window and OpenGL context.
#include "app/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <thread>

namespace ovalune {

std::string noWindowMessage(const std::string& reason) {
    return "ovalune: cannot open the game window: " + reason +
           ".\nTo play without a window, run a scenario headless: ovalune run --headless --script FILE";
}

std::unique_ptr<Window> Window::open(const Options& o, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // No display server to talk to: say so before SDL's probing prints warnings of its own.
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = noWindowMessage("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noWindowMessage(std::string("no display (") + SDL_GetError() + ")");
        return nullptr;
    }
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // With no X or Wayland display SDL falls through to drivers that show nothing; a player
    // would wait in front of an invisible game. Tests and benchmarks ask for them by name.
    if (!asked && (w->driver_ == "offscreen" || w->driver_ == "dummy")) {
        error = noWindowMessage("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        return nullptr;
    }
    // Loaded once for the process: SDL would unload the GL driver with the last window, and the
    // driver leaves allocations of its own behind when it goes (the next window reloads it all).
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!w->window_) {
        error = noWindowMessage(std::string("SDL could not create it (") + SDL_GetError() + ")");
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = noWindowMessage(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    if (epoxy_gl_version() < 33) {
        error = noWindowMessage("the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                                std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3");
        return nullptr;
    }
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->renderer_ = r ? r : "";
    w->frameCap_ = o.frameCap;
    // Offscreen surfaces accept a swap interval but never wait for a display.
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0 && w->driver_ != "offscreen";
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (o.frameCap > 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        w->frameCap_ = std::min(o.frameCap, static_cast<double>(mode.refresh_rate));
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video, like the GL driver (see open), stays up until the process ends.
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

float Window::pixelScale() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? static_cast<float>(drawableSize().x) / static_cast<float>(ww) : 1.0f;
}

void Window::toggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

void Window::present() {
    if (!vsync_ && frameCap_ > 0) {
        auto now = std::chrono::steady_clock::now();
        auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / frameCap_));
        if (nextFrame_ > now) {
            std::this_thread::sleep_until(nextFrame_);
            nextFrame_ += interval;
        } else {
            // Late (or the first frame): the next one is due a full interval from now.
            nextFrame_ = now + interval;
        }
    }
    // An offscreen surface's swap is a no-op that never hands the frame's work to the driver,
    // which then keeps every frame's commands; finishing the frame here keeps memory flat.
    if (driver_ == "offscreen") glFinish();
    SDL_GL_SwapWindow(window_);
}

}  // namespace ovalune
