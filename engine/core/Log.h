// Log: the engine's diagnostic log, one line per call, to stderr and to an in-memory sink.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace ovalune {

class Log {
public:
    /// Writes one line (no level, no prefix) to stderr and to the in-memory sink, with control
    /// characters escaped as escape() does, so whatever the line quotes it stays one line of text.
    static void write(std::string_view line);
    /// `text` with every control character but tab written out: newline and carriage return as \n
    /// and \r, the others below 0x20 and 0x7f as \xNN, the C1 controls U+0080..U+009F as \u00NN.
    static std::string escape(std::string_view text);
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
/// A float as the log shows numbers: the shortest text that reads back as the same value (0, 22.5).
inline std::string logNumber(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace ovalune
