// ProgressFile: reads and writes a progress record as the one object of "/LevelData.dat".
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screens/LevelDataNew.h"

namespace ovalune {

class Fields;

class ProgressFile {
public:
    /// The file in the persistent data directory ("<dir>/LevelData.dat").
    static std::filesystem::path path();

    struct Loaded {
        bool ok = false;                      // false: missing, unreadable or of another class
        bool missing = false;                 // nothing at all at the path: the first run
        std::shared_ptr<LevelDataNew> data;   // empty when the file held a null object
        std::string error;
    };
    /// Reads the file and checks that its root object is of class `className`. Changes nothing.
    static Loaded load(const char* className);
    /// What load() makes of the file's bytes: the record, or why they are not one.
    static Loaded decode(std::string_view bytes, const char* className);
    /// Replaces the file atomically with `data` as an object of class `className`; on failure
    /// the previous file stays as it was. Returns false (with `error`) on failure. Refuses while a
    /// damaged file that could not be moved aside is still in the way (it tries the move again).
    static bool save(const LevelDataNew& data, const char* className, std::string* error = nullptr);

    /// Moves a file that could not be loaded out of the way of the fresh progress that follows, as
    /// "<path>.damaged-YYYYMMDD-HHMMSS" ("-N" added when that is taken), so the player's progress
    /// in it is never written over. Returns the new path; on failure nullopt with `error`, and
    /// save() then refuses to write over the file until a later move succeeds.
    static std::optional<std::filesystem::path> keepDamaged(std::string* error);

    /// The bytes of `data` as an object of class `className`.
    static std::string encode(const LevelDataNew& data, const char* className);

    /// A damaged progress file that could not be moved aside (empty: none); saves leave it alone.
    static inline std::string damagedInPlace;

    static void statics(Fields& f);
};

}  // namespace ovalune
