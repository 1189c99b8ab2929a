// AtomicFile: crash-safe whole-file writes (temp file, fsync, rename, directory fsync) and bounded reads.
#include "engine/io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>

namespace ovalune {

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

/// Closes a descriptor on scope exit unless released.
struct FdGuard {
    int fd = -1;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

/// Makes the rename itself durable. Some file systems refuse fsync on a directory (EINVAL): the
/// rename still happened and nothing better can be done there, so that counts as success.
bool syncDirectory(const std::filesystem::path& dir, std::string* error) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        setError(error, "cannot open directory " + dir.string() + " to sync it: " + errnoText(errno));
        return false;
    }
    bool ok = ::fsync(dfd) == 0 || errno == EINVAL;
    int err = errno;
    ::close(dfd);
    if (!ok) setError(error, "cannot sync directory " + dir.string() + ": " + errnoText(err));
    return ok;
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    // The counter keeps two writes of one process (e.g. two threads) from sharing a temp name.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::filesystem::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    // Keep the permission bits of the file being replaced; rename reports any other kind of target.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0644;

    FdGuard fd{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, mode)};
    if (fd.fd < 0) {
        setError(error, "cannot create a temporary file beside " + path.string() + ": " + errnoText(errno));
        return false;
    }
    auto fail = [&](const std::string& reason) {
        int err = errno;
        if (fd.fd >= 0) ::close(fd.release());
        ::unlink(tmp.c_str());
        setError(error, reason + ": " + errnoText(err));
        return false;
    };
    // Messages name the target, not the temp file, so one cause always reads the same.
    const std::string what = "the temporary file for " + path.string();
    // O_CREAT applied the umask: a new file keeps it, a replaced file keeps its old bits exactly.
    if (replacing && ::fchmod(fd.fd, mode) != 0) return fail("cannot set permissions of " + what);
    if (!writeAll(fd.fd, bytes)) return fail("cannot write " + what);
    if (::fsync(fd.fd) != 0) return fail("cannot sync " + what);
    if (::close(fd.release()) != 0) return fail("cannot close " + what);

    if (AtomicFileTestHooks::failBeforeRename) {
        setError(error, "simulated crash before renaming " + what + " over it");
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename " + what + " over it");
    return syncDirectory(dir, error);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* error) {
    // Look before opening: opening some devices has effects of its own (a tape rewinds, a modem
    // dials). The check on the opened descriptor below is the one that counts; this one is advice.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        setError(error, path.string() + " is not a regular file");
        return std::nullopt;
    }
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer forever.
    FdGuard fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (fd.fd < 0) {
        setError(error, "cannot open " + path.string() + ": " + errnoText(errno));
        return std::nullopt;
    }
    if (::fstat(fd.fd, &st) != 0) {
        setError(error, "cannot stat " + path.string() + ": " + errnoText(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {  // swapped in between the two looks
        setError(error, path.string() + " is not a regular file");
        return std::nullopt;
    }
    auto tooLarge = [&] {
        setError(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

    // Read until end of file rather than trusting st_size: the file may grow while it is read.
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read " + path.string() + ": " + errnoText(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

namespace {

/// The writer's process id when `name` is "<name>.tmp-<pid>-<n>" (both numbers plain digits), else 0.
long tempFileWriter(std::string_view name) {
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp == 0) return 0;
    std::string_view rest = name.substr(tmp + 5);
    std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // Too large for a process id, or 0: no process of ours ever had it.
    if (ec != std::errc() || end != rest.data() + dash || pid == 0) return LONG_MAX;
    return pid;
}

bool processRunning(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::vector<std::string> removeStaleTempFiles(const std::filesystem::path& dir, std::chrono::seconds maxAge) {
    std::vector<std::string> removed;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return removed;
    const long self = static_cast<long>(::getpid());
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const long pid = tempFileWriter(name);
        if (pid == 0) continue;
        const std::filesystem::path file = dir / name;
        struct stat st {};
        // lstat: a link or a directory of that name is not a temp file of ours.
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool old = now - st.st_mtime > maxAge.count();
        const bool orphan = pid != self && !processRunning(pid);
        if ((old || orphan) && ::unlink(file.c_str()) == 0) removed.push_back(name);
    }
    ::closedir(d);
    std::sort(removed.begin(), removed.end());  // directory order is the file system's whim
    return removed;
}

std::optional<std::filesystem::path> moveDamagedAside(const std::filesystem::path& file, std::string* error) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::string dest = base;
    // Two damaged files within one second must not overwrite each other; a dangling link counts.
    std::error_code ec;
    auto taken = [&ec](const std::string& p) {
        auto type = std::filesystem::symlink_status(p, ec).type();
        return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    };
    for (int n = 1; taken(dest); ++n) {
        if (n > 1000) {
            if (error) *error = "too many damaged copies named " + base + "-N";
            return std::nullopt;
        }
        dest = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, dest, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    return dest;
}

}  // namespace ovalune
