// AtomicFile: crash-safe whole-file writes (temp file, fsync, rename, directory fsync) and bounded reads.
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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
    FdGuard fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.fd < 0) {
        setError(error, "cannot open " + path.string() + ": " + errnoText(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) {
        setError(error, "cannot stat " + path.string() + ": " + errnoText(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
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

}  // namespace ovalune
