// Cli: the command line of the ovalune executable.
#pragma once

namespace ovalune {

/// Parses the command line and runs the game or a headless scenario. Returns the exit status:
/// 0 success, 1 a scenario failed, 2 a usage error.
int runCli(int argc, char** argv);

}  // namespace ovalune
