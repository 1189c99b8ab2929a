// ProgressOps: the progress steps both level managers share (load, save, fresh progress, the
// first-run initialisation, recording a completion), on the working fields of either manager.
// Each manager names its record class; the file holds an object of exactly that class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "screens/ProgressFile.h"

namespace ovalune {

struct ProgressOps {
    /// A loaded record shorter than `totalLevels` grows with locked, starless levels (a file from
    /// a smaller catalogue keeps working); null arrays count as empty; level 1 is always unlocked.
    static void extend(std::shared_ptr<std::vector<std::int32_t>>& stars, std::shared_ptr<std::vector<bool>>& levels,
                       int totalLevels) {
        if (!stars) stars = std::make_shared<std::vector<std::int32_t>>();
        if (!levels) levels = std::make_shared<std::vector<bool>>();
        auto n = static_cast<std::size_t>(std::max(totalLevels, 1));
        // Resizing in place keeps the arrays shared with the record.
        if (stars->size() < n) stars->resize(n, 0);
        if (levels->size() < n) levels->resize(n, false);
        (*levels)[0] = true;
    }

    /// Reads the file into `m.data`; every failure keeps the previous record. A file that is there
    /// but cannot be used (damaged, unreadable, another record class, not a regular file) is moved
    /// aside first, with one log line naming the copy, so the fresh progress that the first-run
    /// path writes next never destroys what the player had. A missing file is the first run: silent.
    template <class M>
    static void load(M& m) {
        using Record = typename decltype(m.data)::element_type;
        ProgressFile::Loaded l = ProgressFile::load(Record::kClassName);
        if (!l.ok) {
            if (!l.missing) keepDamaged(l.error, m.data != nullptr);
            return;
        }
        if (!l.data) {
            m.data = nullptr;
            return;
        }
        m.data = std::make_shared<Record>();
        static_cast<LevelDataNew&>(*m.data) = *l.data;
    }

    /// Copies the working values into the record and writes it atomically: a failed write keeps
    /// the previous file instead of the empty one a truncating save would leave.
    template <class M>
    static void save(M& m) {
        using Record = typename decltype(m.data)::element_type;
        if (!m.data) return;
        copyInto(m, *m.data);
        std::string why;
        if (!ProgressFile::save(*m.data, Record::kClassName, &why))
            Log::write("Progress not saved (the previous progress is kept): " + why);
    }

    /// Fresh progress of `TotalLevels` levels, level 1 unlocked, as a new record.
    template <class M>
    static void fresh(M& m, bool firstTime) {
        using Record = typename decltype(m.data)::element_type;
        auto n = static_cast<std::size_t>(std::max(m.TotalLevels, 1));
        m.Stars = std::make_shared<std::vector<std::int32_t>>(n, 0);
        m.highScore = 0;
        m.IsGameStartedFirstTime = firstTime;
        m.Levels = std::make_shared<std::vector<bool>>(n, false);
        (*m.Levels)[0] = true;
        m.data = std::make_shared<Record>();
        copyInto(m, *m.data);
    }

    /// Load, or create fresh progress on the first run (or after a reset), then take the working
    /// values from the record (the arrays shared, not copied).
    template <class M>
    static void initialize(M& m) {
        load(m);
        m.IsGameStartedFirstTime = m.data ? m.data->getIsGameStartedFirstTime() : true;
        if (m.IsGameStartedFirstTime) {
            fresh(m, false);
            save(m);
            load(m);
        }
        m.Stars = m.data->getStars();
        m.highScore = m.data->getHighScore();
        m.Levels = m.data->getLevels();
        m.IsGameStartedFirstTime = m.data->getIsGameStartedFirstTime();
        extend(m.Stars, m.Levels, m.TotalLevels);
        m.data->setStars(m.Stars);
        m.data->setLevels(m.Levels);
    }

    /// Records level `a` as completed with `star` stars (unlocking level a + 1) and saves, unless
    /// the manager's last level was already unlocked, `a` has no next level or nothing changes.
    template <class M>
    static void record(M& m, int a, int star) {
        if (!(m.currentLevel < m.TotalLevels && a < m.TotalLevels)) return;
        if (a < 1 || !m.Levels || !m.Stars || static_cast<std::size_t>(a) >= m.Levels->size() ||
            static_cast<std::size_t>(a) > m.Stars->size()) {
            Log::write("LevelCompleted: level " + std::to_string(a) + " is not in the progress (1.." +
                       std::to_string(m.TotalLevels) + "); nothing recorded");
            return;
        }
        auto unlock = static_cast<std::size_t>(a), stars = static_cast<std::size_t>(a - 1);
        if ((*m.Levels)[unlock] && (*m.Stars)[stars] == star) return;  // already on disk: no write
        (*m.Levels)[unlock] = true;
        (*m.Stars)[stars] = star;
        save(m);
    }

private:
    /// `inMemory`: the manager still holds the progress it loaded earlier in this run, which stays.
    static void keepDamaged(const std::string& reason, bool inMemory) {
        const std::string file = ProgressFile::path().string();
        const char* next = inMemory ? "the progress of this run stays and is saved at the next change."
                                    : "the game starts from fresh progress.";
        const bool reported = ProgressFile::damagedInPlace == file;  // said once is enough
        std::string why;
        if (auto kept = ProgressFile::keepDamaged(&why))
            Log::write("Progress file " + file + " cannot be used (" + reason + "); kept it as " + kept->string() +
                       "; " + next);
        else if (!reported)
            Log::write("Progress file " + file + " cannot be used (" + reason + ") and could not be moved aside (" +
                       why + "); nothing is saved over it until it can be, and " + next);
    }

    template <class M, class R>
    static void copyInto(M& m, R& r) {
        r.setStars(m.Stars);
        r.setHighScore(m.highScore);
        r.setLevels(m.Levels);
        r.setIsGameStartedFirstTime(m.IsGameStartedFirstTime);
    }
};

}  // namespace ovalune
