// ProcessStats: /proc figures of this process.
#include "app/window/ProcessStats.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace ovalune {

namespace {

// Fallback when /proc is not readable: the time static initialisers ran (just before main).
const auto kLoaded = std::chrono::steady_clock::now();

double statusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stod(line.substr(k.size()));
    return 0;
}

}  // namespace

double ProcessStats::secondsSinceStart() {
    std::ifstream stat("/proc/self/stat"), up("/proc/uptime");
    std::string s;
    double uptime = 0;
    if (std::getline(stat, s) && (up >> uptime)) {
        // Field 22 (start time in clock ticks after boot) follows the command name in parentheses.
        std::size_t close = s.rfind(')');
        if (close != std::string::npos) {
            std::istringstream rest(s.substr(close + 2));
            std::string field;
            for (int i = 3; i <= 22 && (rest >> field); ++i)
                if (i == 22) return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kLoaded).count();
}

double ProcessStats::residentMiB() { return statusKiB("VmRSS") / 1024.0; }
double ProcessStats::peakResidentMiB() { return statusKiB("VmHWM") / 1024.0; }

}  // namespace ovalune
