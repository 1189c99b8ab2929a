// FuzzSupport: what every fuzz target shares: a scratch folder of its own, a quiet log, and a
// check that stops the run (libFuzzer keeps the input as a crash) when a property does not hold.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace ovalune::fuzz {

/// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A folder for this process alone, created on first use and removed when the process exits
/// normally (a crash leaves it for a look). In memory (/dev/shm) where there is one: the readers
/// save atomically, and an fsync on a disk per input would make the run crawl.
inline const std::filesystem::path& scratchDir() {
    struct Scratch {
        std::filesystem::path dir;
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    // Built in place from the path: a copy of Scratch would remove the folder as it went.
    static const Scratch scratch{[] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("ovalune-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }()};
    return scratch.dir;
}

/// Empties `dir` (creating it when missing): each input starts from nothing left by the last.
inline void emptyDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Log lines are kept in memory: drop them after every input, and keep stderr for findings.
inline void quietLog() {
    Log::setEcho(false);
    Log::clear();
}

/// A property every input must keep; a broken one aborts, so libFuzzer saves the input.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

/// The bytes of the one file in `dir` whose name starts with `prefix` (a damaged file moved aside);
/// a run stops when there is none or more than one.
inline std::string movedAside(const std::filesystem::path& dir, std::string_view prefix) {
    std::filesystem::path found;
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) {
            found = e.path();
            ++count;
        }
    require(count == 1, "exactly one file moved aside");
    return readFile(found);
}

}  // namespace ovalune::fuzz
