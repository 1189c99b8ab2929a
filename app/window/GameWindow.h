// GameWindow: the game as a person plays it: opens the window, starts the engine at the
// start-up scene and runs frames with real frame times until the window closes or the game
// quits. With benchFrames it runs that many frames flat out and prints the figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ovalune {

/// Sees the frames of a session as they run (the session recorder).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    /// The engine and the window are up; the start-up frames, of `dt` seconds each, come next.
    virtual void begin(double dt) = 0;
    /// The start-up scene has started.
    virtual void started() = 0;
    /// The frame time to step with, from the measured one.
    virtual double frameTime(double measured) = 0;
    /// `line` (a scenario command, "scene NAME") runs its own `frames` next.
    virtual void command(const std::string& line, int frames) = 0;
    virtual void beforeFrame(double dt) = 0;
    virtual void afterFrame() = 0;
    /// The last frame has run (the engine is still up).
    virtual void finish() = 0;
};

struct PlayOptions {
    std::string dataDir;                       // --data-dir; empty: the default data directory
    std::filesystem::path contentDir;          // empty: the game's content folder
    std::vector<std::string> configOverrides;  // --set KEY=VALUE
    std::uint32_t seed = 5489;
    bool fullscreen = false;
    /// Loaded once the start-up scene has started (empty: the game goes on from the start-up scene).
    std::string scene;
    /// Frames to run and measure, with no frame cap; 0 plays normally.
    long benchFrames = 0;
    /// Watches the frames (the session recorder of --record); not owned; null: none.
    FrameObserver* observer = nullptr;
    /// Called before each frame's window events are read (tests feed SDL events as a player's
    /// would arrive); its argument counts the frames from 0.
    std::function<void(long frame)> beforeFrame;
};

/// Plays until the window closes. Returns the exit status: 0, or 1 when the window cannot open
/// (the message, with how to run headless, goes to `err`) or the start-up scene does not load.
int playGame(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ovalune
