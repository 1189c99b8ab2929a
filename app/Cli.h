// Cli: the command line of the ovalune executable, and where it finds the game's content.
#pragma once

#include <filesystem>
#include <vector>

namespace ovalune {

/// Parses the command line and runs the game or a headless scenario. Returns the exit status:
/// 0 success, 1 a scenario failed or the content folder cannot be found, 2 a usage error.
int runCli(int argc, char** argv);

/// The file beside a built executable that names the content folder it plays (one line, a path;
/// a relative one is taken from the executable's folder). Installed games have none.
inline constexpr const char* kContentMarker = "ovalune-content.txt";

struct ContentSearch {
    std::filesystem::path found;                // empty: no content folder
    std::vector<std::filesystem::path> looked;  // every folder tried, in order
};

/// The content folder: `explicitDir` when given (and nothing else); otherwise the folder named
/// by kContentMarker beside the executable (a build tree), then `installRelative` from the
/// executable's folder (an installed game: ../share/ovalune). A folder counts only when it holds
/// the build list, build.json.
ContentSearch findContentDir(const std::filesystem::path& explicitDir, const std::filesystem::path& exeDir,
                             const std::filesystem::path& installRelative);

/// The folder of the running executable (through /proc/self/exe; `argv0` when that cannot be read).
std::filesystem::path executableDir(const char* argv0);

}  // namespace ovalune
