#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace ovalune {

namespace {
std::vector<std::string>& sink() {
    static std::vector<std::string> lines;
    return lines;
}
bool echoOn = true;
// Ad SDK callbacks may log from their own threads.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

std::string Log::escape(std::string_view text) {
    auto control = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; };
    // C1 controls (U+0080..U+009F, UTF-8 C2 80..C2 9F) start sequences on some terminals too.
    auto c1At = [&](std::size_t i) {
        if (static_cast<unsigned char>(text[i]) != 0xc2 || i + 1 >= text.size()) return false;
        auto next = static_cast<unsigned char>(text[i + 1]);
        return next >= 0x80 && next <= 0x9f;
    };
    std::size_t i = 0;
    while (i < text.size() && !control(static_cast<unsigned char>(text[i])) && !c1At(i)) ++i;
    if (i == text.size()) return std::string(text);

    std::string out(text.substr(0, i));
    char buf[8];
    for (; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (control(c)) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c1At(i)) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::write(std::string_view line) {
    // Lines carry text from files and servers: a raw escape sequence would drive the terminal.
    std::string safe = escape(line);
    std::lock_guard lock(sinkMutex());
    if (echoOn) {
        std::fwrite(safe.data(), 1, safe.size(), stderr);
        std::fputc('\n', stderr);
    }
    sink().push_back(std::move(safe));
}

const std::vector<std::string>& Log::lines() { return sink(); }

bool Log::contains(std::string_view line) {
    const std::string written = escape(line);  // as write() would have stored it
    std::lock_guard lock(sinkMutex());
    const auto& l = sink();
    return std::find(l.begin(), l.end(), written) != l.end();
}

void Log::clear() {
    std::lock_guard lock(sinkMutex());
    sink().clear();
}

void Log::setEcho(bool echo) { echoOn = echo; }

}  // namespace ovalune
