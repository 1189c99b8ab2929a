// AtomicFile: crash-safe whole-file writes (temp file, fsync, rename, directory fsync) and bounded reads.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovalune {

/// Switches that let tests reproduce failures no real file system gives on demand.
struct AtomicFileTestHooks {
    /// When set, writeFileAtomic writes and fsyncs the temp file, then returns false without renaming
    /// and leaves the temp file behind, as a process killed at that instant would.
    static inline bool failBeforeRename = false;
};

/// Replaces `path` with `bytes` so that a reader (or a restart after a crash) sees either the old file
/// or the new one, never a mix. The temp file "<path>.tmp-<pid>-<n>" lives in the same directory, so
/// the rename stays on one file system. Keeps the old file's permission bits when it exists.
/// On failure: removes the temp file, leaves the old file untouched, returns false and, when `error`
/// is given, stores a readable reason ("cannot create a temporary file beside /dir/x: Permission
/// denied"). Reasons never name the temp file, so one cause always gives the same text.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

/// The whole content of `path`, or nullopt when it is missing, unreadable, not a regular file (a named
/// pipe, a device, a directory), or larger than `maxBytes`; `error` (when given) then says which.
/// Never blocks on opening: every file the game reads from the data directory goes through here.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* error = nullptr);

/// Renames a damaged `file` to "<file>.damaged-<yyyyMMdd-HHmmss>" ("-N" added when that name is
/// taken) beside it, so the player's data is kept for a look later. The new path, or nullopt with
/// the reason in `error`.
std::optional<std::filesystem::path> moveDamagedAside(const std::filesystem::path& file, std::string* error);

/// Removes the temp files writeFileAtomic leaves when its process is killed mid-write: regular files
/// directly in `dir` named "<name>.tmp-<pid>-<n>" whose process is gone, or that were last written
/// more than `maxAge` ago (the process id may have been reused since). Our own process's files go
/// only by age, as another thread of ours may be writing one. Returns the names removed, sorted.
std::vector<std::string> removeStaleTempFiles(const std::filesystem::path& dir,
                                              std::chrono::seconds maxAge = std::chrono::seconds(60));

}  // namespace ovalune
