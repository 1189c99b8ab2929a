// ProgressFile: reads and writes a progress record as the one object of "/LevelData.dat".
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "screens/LevelDataNew.h"

namespace ovalune {

class ProgressFile {
public:
    /// The file in the persistent data directory ("<dir>/LevelData.dat").
    static std::filesystem::path path();

    struct Loaded {
        bool ok = false;                      // false: missing, unreadable or of another class
        std::shared_ptr<LevelDataNew> data;   // empty when the file held a null object
        std::string error;
    };
    /// Reads the file and checks that its root object is of class `className`.
    static Loaded load(const char* className);
    /// Replaces the file atomically with `data` as an object of class `className`; on failure
    /// the previous file stays as it was. Returns false (with `error`) on failure.
    static bool save(const LevelDataNew& data, const char* className, std::string* error = nullptr);

    /// The bytes of `data` as an object of class `className`.
    static std::string encode(const LevelDataNew& data, const char* className);
};

}  // namespace ovalune
