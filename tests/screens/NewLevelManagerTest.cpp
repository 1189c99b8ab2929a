// NewLevelManagerTest: the level progress through the manager and its file: first run, completions,
// replays, the last level, reset, foreign and damaged files kept aside, a grown catalogue, failed saves.
#include "screens/NewLevelManager.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Scene.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/NrbfSerializer.h"
#include "engine/io/SettingsStore.h"
#include "screens/GlobalValue.h"
#include "screens/LevelManger.h"
#include "screens/ProgressFile.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Checks the level progress from both ends: the manager's fields in memory and the bytes of
// LevelData.dat. A test usually plants a file with writeFile and record, starts the manager with
// open, plays a level with complete, then reads the file back through onDisk. The manager survives
// scene loads, so a changed file is picked up by restart, which begins a new run on the same
// directory. References to a manager from before a restart must not be used after it. Unprivileged
// lets tests run as root meet real permission errors.
class NewLevelManagerTest : public test::EngineHarness {
protected:
    /// Starts the screen scene (a manager of `total` levels, no pages) as a new run would.
    NewLevelManager& open(int total) {
        // The scene carries the name that a completion loads again, so complete comes back to this
        // same builder and not to some other screen.
        loadBuilt("LevelSelection", [total] {
            GameObject& g = GameObject::create("LevelManager");
            auto& m = g.addComponent<NewLevelManager>();
            m.zigzag = false;
            m.TotalLevels = total;
        });
        return *NewLevelManager::ins.get();
    }
    /// A new start of the application on the same data directory.
    NewLevelManager& restart(int total) {
        start();
        return open(total);
    }
    void writeFile(const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the manager is started.
        std::ofstream(dataDir() / "LevelData.dat", std::ios::binary) << bytes;
    }
    // The class name is a parameter of its own, so the same fields can be written as the record of
    // the other manager, which has to be refused. Stars and levels may also be shorter than the
    // catalogue.
    static std::string record(const char* cls, std::vector<std::int32_t> stars, std::vector<bool> levels, bool first) {
        LevelDataNew d;
        d.setStars(std::make_shared<std::vector<std::int32_t>>(std::move(stars)));
        d.setLevels(std::make_shared<std::vector<bool>>(std::move(levels)));
        d.setIsGameStartedFirstTime(first);
        return ProgressFile::encode(d, cls);
    }
    ProgressFile::Loaded onDisk() { return ProgressFile::load(LevelDataNew::kClassName); }
    void complete(int level, int stars) {
        // LevelCompleted takes only the stars; the level number, counted from 1, travels through
        // this setting and has to be stored first.
        SettingsStore::current().setInt("Complete", level);
        NewLevelManager::ins->LevelCompleted(stars);
        // Lets the reload that follows a completion finish before the caller looks at the manager
        // or the scene.
        frames(2);
    }
    std::vector<std::filesystem::path> damagedCopies() {
        std::vector<std::filesystem::path> out;
        // rfind with position 0 can match only at the start, which makes it a prefix test. What
        // follows the prefix differs from copy to copy and is left open.
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            if (e.path().filename().string().rfind("LevelData.dat.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    std::vector<std::string> progressLines() {
        std::vector<std::string> out;
        for (const std::string& l : logLines())
            if (l.rfind("Progress file ", 0) == 0) out.push_back(l);
        return out;
    }
    /// What stands at `p`, as root reads it: a file's bytes, a link's target, or a directory.
    static std::string describe(const std::filesystem::path& p) {
        // symlink_status looks at the name itself. Plain status would follow the link, and a
        // dangling one would look like no file at all.
        auto type = std::filesystem::symlink_status(p).type();
        if (type == std::filesystem::file_type::symlink) return "link to " + std::filesystem::read_symlink(p).string();
        if (type == std::filesystem::file_type::directory) return "directory";
        // Must return before the stream below is opened: opening a pipe for reading waits for a
        // writer and would hang the test.
        if (type == std::filesystem::file_type::fifo) return "named pipe";
        std::ifstream in(p, std::ios::binary);
        return "file " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned modeOf(const std::filesystem::path& p) {
        struct stat st {};
        // The mask drops the file type bits and keeps the permissions with setuid, setgid and
        // sticky. A failed stat gives 0, which does not match the mode expected of a new file.
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    }
    static unsigned currentUmask() {
        // umask can be read only by setting it, so it is set to 0 and put back at once. The mask
        // belongs to the whole process; a file created by another thread in between would get the
        // wrong mode.
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }

    /// File access as a player without root's power to read and rename anything: as root, the file
    /// system identity of this thread becomes "nobody" (setfsuid) while the guard lives; `shared`,
    /// when given, is a directory that identity may write in.
    struct Unprivileged {
        bool on = false;
        Unprivileged(bool wanted, const std::filesystem::path& shared) {
            // Without root there is nothing to give up, and `on` stays false. It therefore doesn't
            // tell whether access is limited, which is why the tests probe with cannotRead and
            // cannotWriteIn.
            if (!wanted || ::geteuid() != 0) return;
            // Has to come before the switch, because the new identity does not own the directory
            // and could not change its mode.
            if (!shared.empty()) std::filesystem::permissions(shared, std::filesystem::perms::all);
            ::setfsuid(kNobody);
            // setfsuid reports no error; it returns the previous identity. The second call
            // therefore returns kNobody exactly when the first one took effect.
            on = ::setfsuid(kNobody) == static_cast<int>(kNobody);
        }
        ~Unprivileged() {
            if (on) ::setfsuid(0);
        }
        static bool cannotRead(const std::filesystem::path& p) {
            // O_NONBLOCK keeps the probe from waiting if a pipe stands at the path.
            int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            return fd < 0;
        }
        static bool cannotWriteIn(const std::filesystem::path& dir) {
            std::filesystem::path probe = dir / "probe";
            // O_EXCL makes sure the probe creates a file of its own, so the unlink below removes
            // nothing that was there before.
            int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) return true;
            ::close(fd);
            ::unlink(probe.c_str());
            return false;
        }
        static constexpr uid_t kNobody = 65534;
    };
};

TEST_F(NewLevelManagerTest, FirstStartUnlocksLevelOneAndWritesTheFile) {
    NewLevelManager& m = open(5);
    // currentLevel counts from 1 and tempCurLvl from 0, so level 1 shows as 1 and 0.
    EXPECT_EQ(m.currentLevel, 1);
    EXPECT_EQ(NewLevelManager::tempCurLvl, 0);
    EXPECT_EQ(*m.Levels, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(*m.Stars, (std::vector<std::int32_t>(5, 0)));
    ProgressFile::Loaded f = onDisk();
    ASSERT_TRUE(f.ok) << f.error;
    // The first start has already cleared the flag in what it saved; compare the reset test, where
    // it is stored as true.
    EXPECT_FALSE(f.data->getIsGameStartedFirstTime());
    // The file is what the .NET serializer writes for this record (fresh3 of the serializer tests).
    std::string bytes = *readWholeFile(dataDir() / "LevelData.dat", 1 << 20);
    EXPECT_EQ(bytes, record("LevelDataNew", {0, 0, 0, 0, 0}, {true, false, false, false, false}, false));
    EXPECT_TRUE(progressLines().empty());  // no file is the first run, not a fault
    EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(NewLevelManagerTest, CompletionUnlocksTheNextLevelWhichTheNextOpeningMarks) {
    writeFile(record("LevelDataNew", {3, 3, 0, 0, 0, 0}, {true, true, true, false, false, false}, false));
    NewLevelManager& m = open(6);
    EXPECT_EQ(m.currentLevel, 3);
    // Level 3 is index 2 in both lists: its stars go to Stars[2], and level 4 opens at Levels[3].
    complete(3, 2);  // the screen opens again
    EXPECT_EQ(NewLevelManager::ins.get(), &m);
    EXPECT_EQ(m.currentLevel, 4);
    EXPECT_EQ(NewLevelManager::tempCurLvl, 3);
    EXPECT_EQ(*onDisk().data->getLevels(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ((*onDisk().data->getStars())[2], 2);
    // Read by a new manager, so the 4 comes from the file and not from the values kept in memory.
    EXPECT_EQ(restart(6).currentLevel, 4);
}

TEST_F(NewLevelManagerTest, ReplayReplacesStarsAndUnlocksNothingNew) {
    writeFile(record("LevelDataNew", {3, 0, 0}, {true, true, false}, false));
    open(3);
    // The new result counts even when it is worse: 3 stars become 1. Level 2 was open before and
    // level 3 stays locked.
    complete(1, 1);
    auto f = onDisk();
    EXPECT_EQ(*f.data->getStars(), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, true, false}));
}

TEST_F(NewLevelManagerTest, NothingIsRecordedOnceAllLevelsWereUnlockedOrForTheLastLevel) {
    std::string all = record("LevelDataNew", {1, 1, 1}, {true, true, true}, false);
    writeFile(all);
    open(3);
    // With all three levels open not even the stars change: level 2 keeps its 1 although 3 were
    // earned. Comparing whole files catches any other field too.
    complete(2, 3);
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), all);

    std::string two = record("LevelDataNew", {1, 0, 0}, {true, true, false}, false);
    writeFile(two);
    // A restart and not a reload, because the surviving manager would go on with the values of the
    // first file.
    restart(3);
    complete(3, 3);  // the last level has no next level
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), two);
    EXPECT_EQ(SceneManager::activeSceneName(), "LevelSelection");  // reloaded all the same
}

TEST_F(NewLevelManagerTest, ResetStoresFreshProgressMarkedFirstTimeThenTheNextStartClearsTheFlag) {
    writeFile(record("LevelDataNew", {3, 2, 0}, {true, true, true}, false));
    open(3);
    NewLevelManager::ins->Reset();
    auto f = onDisk();
    // Read before any frame runs, so this is what Reset itself stored, ahead of the reload.
    EXPECT_TRUE(f.data->getIsGameStartedFirstTime());
    EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, false, false}));
    frames(2);  // the reload: the surviving manager keeps its reset values
    EXPECT_EQ(NewLevelManager::ins->currentLevel, 1);
    restart(3);
    EXPECT_FALSE(onDisk().data->getIsGameStartedFirstTime());
}

TEST_F(NewLevelManagerTest, UnusableFileIsKeptBesideTheFreshProgressWithOneLogLine) {
    const std::string progress = record("LevelDataNew", {3, 2, 0}, {true, true, true}, false);
    const std::filesystem::path file = dataDir() / "LevelData.dat";
    // Each case puts something unusable at the file's path. All of them must end alike: level 1,
    // one kept copy, one log line, and a next save that works.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool unprivileged = false;  // read by a player who lacks the root's power to read anything
    } cases[] = {
        {"truncated by one byte", [&] { writeFile(progress.substr(0, progress.size() - 1)); }},
        {"garbage", [&] { writeFile("\x13\x37 not a progress file at all \xff\xfe"); }},
        {"empty", [&] { writeFile(""); }},
        {"the older manager's record", [&] { writeFile(record("LevelData", {3, 3, 3}, {true, true, true}, false)); }},
        // Ways to fail that root meets too: nothing to open behind the name, or no regular file.
        {"a dangling link", [&] { std::filesystem::create_symlink("gone.dat", file); }},
        {"a directory", [&] { std::filesystem::create_directory(file); }},
        {"a named pipe (opening it must not wait for a writer)", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"mode 000",
         [&] {
             writeFile(progress);
             // The bytes are a valid record; the mode alone makes the file unusable.
             std::filesystem::permissions(file, std::filesystem::perms::none);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copies of the case before, since the checks below count exactly one.
        for (const auto& e : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove_all(e.path());
        c.make();
        // Taken ahead of the guard, while root can still read a file of mode 000. `kept` is
        // declared out here for the same reason: the comparison runs after the guard has ended.
        const std::string before = describe(file);
        std::vector<std::filesystem::path> kept;
        {
            Unprivileged player(c.unprivileged, dataDir());
            // Some environments refuse the change of identity. The file would then be readable and
            // the case would prove nothing. Skipping leaves the whole test, and this case is last
            // in the list, so the others have run by then.
            if (c.unprivileged && !player.cannotRead(file)) GTEST_SKIP() << "cannot drop the privilege to read anything";
            // Drops lines from the earlier cases, so the count covers this start alone.
            Log::clear();
            NewLevelManager& m = restart(3);
            EXPECT_EQ(m.currentLevel, 1);
            kept = damagedCopies();
            ASSERT_EQ(kept.size(), 1u);
            std::vector<std::string> lines = progressLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("kept it as " + kept[0].string() + ";"), std::string::npos) << lines[0];

            complete(1, 3);  // the next save: an ordinary file the player can read
            ProgressFile::Loaded f = onDisk();
            ASSERT_TRUE(f.ok) << f.error;
            EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, true, false}));
            // The new file must not inherit the mode of the one it replaces. With a umask of 022
            // this is 0644, with 077 it is 0600.
            EXPECT_EQ(modeOf(file), 0644 & ~currentUmask());
            // Still the one line from the start: saving over the fresh file reports nothing more.
            EXPECT_EQ(progressLines().size(), 1u);
        }
        EXPECT_EQ(describe(kept[0]), before);  // the player's bytes, untouched
    }
}

TEST_F(NewLevelManagerTest, DamagedFileThatCannotBeMovedIsNotWrittenOverUntilItCanBe) {
    // Without write access to the directory the file can be neither moved nor replaced.
    writeFile("damaged");
    {
        // Declared before the guard and therefore destroyed after it: root's identity returns
        // first, then the directory becomes writable again. This also holds when the test is
        // skipped half way.
        struct Restore {
            std::filesystem::path dir;
            ~Restore() { std::filesystem::permissions(dir, std::filesystem::perms::owner_all); }
        } restore{dataDir()};
        using std::filesystem::perms;
        // Read and search remain for everybody, so the file can be found and read; what is missing
        // is the right to change entries of the directory.
        std::filesystem::permissions(dataDir(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                    perms::group_exec | perms::others_read | perms::others_exec);
        // The empty path matters: a directory passed here would be opened to everyone and undo the
        // mode just set.
        Unprivileged player(true, {});
        if (!player.cannotWriteIn(dataDir())) GTEST_SKIP() << "cannot drop the privilege to write anywhere";
        Log::clear();
        NewLevelManager& m = restart(3);
        EXPECT_EQ(m.currentLevel, 1);
        // The path is remembered because a later save has to know that the file in its way has not
        // been kept yet.
        EXPECT_EQ(ProgressFile::damagedInPlace, (dataDir() / "LevelData.dat").string());
        std::vector<std::string> lines = progressLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("could not be moved aside"), std::string::npos) << lines[0];
    }
    // A first start normally writes its fresh progress at once; here that write has to be held
    // back, or the damaged bytes would be lost.
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), "damaged");
    EXPECT_TRUE(damagedCopies().empty());

    // Once the directory can be written again, the next save moves it aside first.
    complete(1, 2);
    std::vector<std::filesystem::path> kept = damagedCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(*readWholeFile(kept[0], 1 << 20), "damaged");
    // The same manager, still running, stores the completion once the old file is out of the way.
    // The remembered path is then cleared, so later saves do not move good progress aside.
    EXPECT_EQ((*onDisk().data->getStars())[0], 2);
    EXPECT_TRUE(ProgressFile::damagedInPlace.empty());
}

TEST_F(NewLevelManagerTest, OlderManagerDoesNotReadTheNewRecord) {
    writeFile(record("LevelDataNew", {3, 3, 0}, {true, true, true}, false));
    loadBuilt("Old", [] {
        GameObject& g = GameObject::create("Old");
        auto& m = g.addComponent<LevelManger>();
        m.zigzag = false;
        m.TotalLevels = 3;
    });
    EXPECT_EQ(LevelManger::ins->currentLevel, 1);
    // The file now holds the older manager's own record, so each manager refuses what the other
    // wrote.
    EXPECT_TRUE(ProgressFile::load(LevelData::kClassName).ok);
    EXPECT_EQ(damagedCopies().size(), 1u);  // the other record is kept, not written over
}

TEST_F(NewLevelManagerTest, ShorterFileFromASmallerCatalogueGrowsAndCompletingPastItWorks) {
    writeFile(record("LevelDataNew", {3, 2}, {true, true}, false));
    NewLevelManager& m = open(4);
    // Missing entries are filled in as locked and without stars; the two that were stored keep
    // their values.
    EXPECT_EQ(*m.Levels, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(*m.Stars, (std::vector<std::int32_t>{3, 2, 0, 0}));
    // Unlocks level 3 at index 2, the first place beyond the two stored entries. Lists that had
    // not grown would be written past their end here.
    complete(2, 1);
    EXPECT_EQ(*onDisk().data->getLevels(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(NewLevelManagerTest, FailedSaveKeepsThePreviousProgress) {
    std::string before = record("LevelDataNew", {3, 0, 0}, {true, true, false}, false);
    writeFile(before);
    open(3);
    // The hook is a global, so it is switched off again right after the completion; left on, it
    // would make saves in later tests fail.
    AtomicFileTestHooks::failBeforeRename = true;
    complete(2, 3);
    AtomicFileTestHooks::failBeforeRename = false;
    // A save that went through would have opened level 3, so equal bytes show that the old file
    // was not touched.
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), before);
}

TEST_F(NewLevelManagerTest, SecondManagerOfALaterVisitGoesAndTheSurvivorKeepsItsProgress) {
    NewLevelManager& first = open(3);
    complete(1, 3);  // reloads the scene: a second manager arrives and is destroyed
    ASSERT_EQ(NewLevelManager::ins.get(), &first);
    // Counts the objects as well, because `ins` alone would not reveal a second manager still
    // alive in the scene.
    EXPECT_EQ(findObjectsOfType<NewLevelManager>().size(), 1u);
    EXPECT_EQ((*first.Stars)[0], 3);
}

TEST(GlobalValueTest, SavedCoinsSurviveARestart) {
    // The process id keeps test runs going on at the same time apart. The directory is emptied
    // first, as ids are used again and an earlier run may have left coins there.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::Options o;
    o.dataDir = dir;
    {
        // The block ends the first engine before the second starts on the same directory, as a
        // restart of the application would.
        Engine e(o);
        EXPECT_EQ(GlobalValue::SavedCoins(), 0);
        GlobalValue::setSavedCoins(140);
    }
    {
        Engine e(o);
        EXPECT_EQ(GlobalValue::SavedCoins(), 140);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ovalune
