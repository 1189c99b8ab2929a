// Log: the engine's diagnostic log, one line per call, to stderr and to an in-memory sink.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovalune {

class Log {
public:
    /// Writes one line (no level, no prefix) to stderr and to the in-memory sink.
    static void write(std::string_view line);
    /// Every line written since the last clear(), oldest first.
    static const std::vector<std::string>& lines();
    /// True when a line equal to `line` was written since the last clear().
    static bool contains(std::string_view line);
    static void clear();
    /// Stops copying lines to stderr (tests and the scenario runner keep the sink only).
    static void setEcho(bool echo);
};

/// The original engine's log conversions: bools read "True"/"False".
inline std::string logStr(bool b) { return b ? "True" : "False"; }

}  // namespace ovalune
