// WindowSession: an open game window for the running engine: the window with its renderer and
// audio device, the window's events (resize, close, full screen, F12 screenshots) and, when
// asked, the player's input. Both the game and scenario runs with --window go through it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/window/AudioDevice.h"
#include "app/window/GlRenderer.h"
#include "app/window/Window.h"

namespace ovalune {

class WindowSession {
public:
    struct Options {
        Window::Options window;
        bool audio = true;
        /// Pass the mouse, keys and typed text to the engine (the game); scenario runs drive
        /// the input themselves.
        bool playerInput = true;
        /// Where F12 screenshots go (the data directory).
        std::filesystem::path screenshotDir;
    };

    /// Opens the window for the running engine (create the Engine first: it resets the screen
    /// size, which the window sets from then on). Null with a message for the player in `error`.
    static std::unique_ptr<WindowSession> open(const Options& options, std::string& error);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    /// Handles the window's pending events (before a step).
    void pollEvents();
    /// After a step: writes a screenshot F12 asked for, shows the frame, queues `dt` seconds of sound.
    void endFrame(double dt);
    /// Draws the engine's present state again and writes it to `file` as an RGB PNG.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error);
    /// The window was closed (or the desktop asked the game to quit).
    bool closed() const { return closed_; }
    /// Frames drawn so far.
    long framesDrawn() const { return framesDrawn_; }
    Window& window() { return *window_; }

private:
    WindowSession() = default;
    void draw();
    void applySize();

    Options options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    bool closed_ = false;
    bool screenshotAsked_ = false;
    bool presentedToEngine_ = false;
    long framesDrawn_ = 0;
};

}  // namespace ovalune
