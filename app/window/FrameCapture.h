// FrameCapture: the window's side of a scenario run with --window: it draws every frame the
// runner steps and saves the drawn frame as a PNG for the runner's `screenshot NAME`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ovalune {

class FrameCapture {
public:
    virtual ~FrameCapture() = default;

    /// Draws the frame the engine has just run and keeps the window answering. Call after every
    /// Engine::step. Window events other than closing are not passed to the engine's input: the
    /// scenario drives the input.
    virtual void frameDone() = 0;
    /// Writes the last drawn frame (the whole window, Screen::width() × Screen::height()) to `file`
    /// as an RGB PNG, replacing a file of that name. False with the reason in `error`.
    virtual bool saveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
    /// True once the person watching closed the window (the runner may stop early).
    virtual bool closed() const = 0;

    /// Opens the window for the running engine (create the Engine first: it resets the screen
    /// size, which the window then sets). Null, with the reason in `error`, when no window can be
    /// opened (no display, no OpenGL 3.3).
    static std::unique_ptr<FrameCapture> open(std::string& error);
};

}  // namespace ovalune
