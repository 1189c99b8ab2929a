// GameWindow: the game as a person plays it: opens the window, starts the engine at the
// start-up scene and runs frames with real frame times until the window closes or the game
// quits. With benchFrames it runs that many frames flat out and prints the figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ovalune {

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
};

/// Plays until the window closes. Returns the exit status: 0, or 1 when the window cannot open
/// (the message, with how to run headless, goes to `err`) or the start-up scene does not load.
int playGame(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ovalune
