// Window: the SDL2 window and its OpenGL 3.3 core context (through libepoxy): size, full
// screen, vsync, and presenting frames no faster than the display shows them.
#pragma once

#include <chrono>
#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace ovalune {

class Window {
public:
    struct Options {
        std::string title = "ovalune";
        int width = 1280, height = 720;
        bool fullscreen = false;
        /// Presents at most this many frames a second where vsync does not hold frames back;
        /// 0: as fast as they are drawn (benchmarks, scenario runs).
        double frameCap = 60;
        bool vsync = true;
    };

    /// Opens the window. Null, with a message for the player in `error`, when there is no display
    /// (also when SDL would fall back to a driver that shows nothing, unless SDL_VIDEODRIVER asks
    /// for it) or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The drawable size in pixels (the window's size times the display's pixel density).
    glm::ivec2 drawableSize() const;
    /// Drawable pixels per window coordinate (mouse positions come in window coordinates).
    float pixelScale() const;
    void toggleFullscreen();
    bool fullscreen() const;
    /// Shows the drawn frame; without vsync, first waits out the rest of the frame interval.
    void present();
    /// Whether the display holds swaps to its refresh (false under Xvfb and offscreen).
    bool vsync() const { return vsync_; }
    const std::string& videoDriver() const { return driver_; }
    const std::string& glRenderer() const { return renderer_; }
    SDL_Window* handle() const { return window_; }
    std::uint32_t id() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    double frameCap_ = 60;
    std::string driver_, renderer_;
    std::chrono::steady_clock::time_point nextFrame_{};
};

/// The message a player sees when no window can open: the reason and how to play headless.
std::string noWindowMessage(const std::string& reason);

}  // namespace ovalune
