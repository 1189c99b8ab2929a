// LevelDataNew: the serialisable level progress record (stars and unlock flag per level).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

private:
    // Declaration order is the member order of the file.
    std::shared_ptr<std::vector<std::int32_t>> Stars;  // null: a null reference in the file
    std::int32_t highScore = 0;
    std::shared_ptr<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;
};

}  // namespace ovalune
