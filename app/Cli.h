// Cli: the command line of the ovalune executable.
#pragma once

namespace ovalune {

/// Parses the command line and runs the game or a headless scenario; returns the exit status.
int runCli(int argc, char** argv);

}  // namespace ovalune
