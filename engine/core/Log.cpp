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

void Log::write(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    sink().emplace_back(line);
    if (echoOn) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

const std::vector<std::string>& Log::lines() { return sink(); }

bool Log::contains(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    const auto& l = sink();
    return std::find(l.begin(), l.end(), line) != l.end();
}

void Log::clear() {
    std::lock_guard lock(sinkMutex());
    sink().clear();
}

void Log::setEcho(bool echo) { echoOn = echo; }

}  // namespace ovalune
