// IoTestDir: a fresh temporary directory per test, removed afterwards, plus ways to make a place unwritable.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ovalune::testing {

class IoTestDir {
  public:
    IoTestDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("ovalune-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~IoTestDir() {
        // A test may have locked a subdirectory; unlock everything so it can be removed.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    IoTestDir(const IoTestDir&) = delete;
    IoTestDir& operator=(const IoTestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// A directory path in which no file can be created: a 0500 directory, or (as root, where modes do
    /// not stop writes) a path whose parent is a regular file. `unlock()` makes it writable again.
    std::filesystem::path lockedDir() {
        locked_ = path_ / "locked";
        std::filesystem::create_directories(locked_);
        ::chmod(locked_.c_str(), 0500);
        const auto probe = locked_ / "probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0) return locked_;
        ::close(fd);
        ::unlink(probe.c_str());
        ::chmod(locked_.c_str(), 0700);
        std::filesystem::remove(locked_);
        std::ofstream(locked_) << "a regular file where a directory should be";
        lockedIsFile_ = true;
        return locked_;
    }
    void unlock() {
        if (lockedIsFile_) {
            std::filesystem::remove(locked_);
            std::filesystem::create_directories(locked_);
        } else {
            ::chmod(locked_.c_str(), 0700);
        }
    }

  private:
    std::filesystem::path path_;
    std::filesystem::path locked_;
    bool lockedIsFile_ = false;
};

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

/// Names of the entries of `dir`, sorted.
inline std::vector<std::string> listNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ovalune::testing
