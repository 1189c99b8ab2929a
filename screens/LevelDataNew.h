// LevelDataNew: the serialisable level progress record (stars and unlock flag per level).
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SharedArray.h"

namespace ovalune {

class LevelDataNew {
public:
    /// The class name the progress file carries for this record.
    static constexpr const char* kClassName = "LevelDataNew";

    // Arrays are shared by reference with the manager's working copy, as in the original.
    void setStars(std::shared_ptr<std::vector<std::int32_t>> stars) { Stars = std::move(stars); }
    std::shared_ptr<std::vector<std::int32_t>> getStars() const { return Stars; }
    void setHighScore(std::int32_t v) { highScore = v; }
    std::int32_t getHighScore() const { return highScore; }
    void setLevels(std::shared_ptr<std::vector<bool>> levels) { Levels = std::move(levels); }
    std::shared_ptr<std::vector<bool>> getLevels() const { return Levels; }
    void setIsGameStartedFirstTime(bool v) { IsGameStartedFirstTime = v; }
    bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }

    void fields(Fields& f) {
        f("Stars", Stars);
        f("highScore", highScore);
        f("Levels", Levels);
        f("IsGameStartedFirstTime", IsGameStartedFirstTime);
    }

private:
    // Declaration order is the member order of the file.
    std::shared_ptr<std::vector<std::int32_t>> Stars;  // null: a null reference in the file
    std::int32_t highScore = 0;
    std::shared_ptr<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;
};

/// A manager's record field: null before the first load, else the record's fields. Reading into
/// a record that exists keeps its arrays shared with the manager when their sizes fit.
template <class T>
requires std::derived_from<T, LevelDataNew>
struct FieldCodec<std::shared_ptr<T>> {
    static void write(const std::shared_ptr<T>& r, Json& out, WriteContext& ctx) {
        if (!r) {
            out = nullptr;
            return;
        }
        FieldCodec<LevelDataNew>::write(*r, out, ctx);
    }
    static void read(const Json& j, std::shared_ptr<T>& r, ReadContext& ctx) {
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        if (!j.is_object()) failType(j, ctx, "a progress record or null");
        if (!r) r = std::make_shared<T>();
        FieldCodec<LevelDataNew>::read(j, *r, ctx);
    }
    static const char* typeName() { return "record"; }
};

}  // namespace ovalune
