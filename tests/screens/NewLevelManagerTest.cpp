// NewLevelManagerTest: the level progress through the manager and its file: first run, completions,
// replays, the last level, reset, foreign and damaged files, a grown catalogue, failed saves.
#include "screens/NewLevelManager.h"

#include <fstream>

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

class NewLevelManagerTest : public test::EngineHarness {
protected:
    /// Starts the screen scene (a manager of `total` levels, no pages) as a new run would.
    NewLevelManager& open(int total) {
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
        std::ofstream(dataDir() / "LevelData.dat", std::ios::binary) << bytes;
    }
    static std::string record(const char* cls, std::vector<std::int32_t> stars, std::vector<bool> levels, bool first) {
        LevelDataNew d;
        d.setStars(std::make_shared<std::vector<std::int32_t>>(std::move(stars)));
        d.setLevels(std::make_shared<std::vector<bool>>(std::move(levels)));
        d.setIsGameStartedFirstTime(first);
        return ProgressFile::encode(d, cls);
    }
    ProgressFile::Loaded onDisk() { return ProgressFile::load(LevelDataNew::kClassName); }
    void complete(int level, int stars) {
        SettingsStore::current().setInt("Complete", level);
        NewLevelManager::ins->LevelCompleted(stars);
        frames(2);
    }
};

TEST_F(NewLevelManagerTest, FirstStartUnlocksLevelOneAndWritesTheFile) {
    NewLevelManager& m = open(5);
    EXPECT_EQ(m.currentLevel, 1);
    EXPECT_EQ(NewLevelManager::tempCurLvl, 0);
    EXPECT_EQ(*m.Levels, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(*m.Stars, (std::vector<std::int32_t>(5, 0)));
    ProgressFile::Loaded f = onDisk();
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_FALSE(f.data->getIsGameStartedFirstTime());
    // The file is what the .NET serializer writes for this record (fresh3 of the serializer tests).
    std::string bytes = *readWholeFile(dataDir() / "LevelData.dat", 1 << 20);
    EXPECT_EQ(bytes, record("LevelDataNew", {0, 0, 0, 0, 0}, {true, false, false, false, false}, false));
}

TEST_F(NewLevelManagerTest, CompletionUnlocksTheNextLevelWhichTheNextOpeningMarks) {
    writeFile(record("LevelDataNew", {3, 3, 0, 0, 0, 0}, {true, true, true, false, false, false}, false));
    NewLevelManager& m = open(6);
    EXPECT_EQ(m.currentLevel, 3);
    complete(3, 2);  // the screen opens again
    EXPECT_EQ(NewLevelManager::ins.get(), &m);
    EXPECT_EQ(m.currentLevel, 4);
    EXPECT_EQ(NewLevelManager::tempCurLvl, 3);
    EXPECT_EQ(*onDisk().data->getLevels(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ((*onDisk().data->getStars())[2], 2);
    EXPECT_EQ(restart(6).currentLevel, 4);
}

TEST_F(NewLevelManagerTest, ReplayReplacesStarsAndUnlocksNothingNew) {
    writeFile(record("LevelDataNew", {3, 0, 0}, {true, true, false}, false));
    open(3);
    complete(1, 1);
    auto f = onDisk();
    EXPECT_EQ(*f.data->getStars(), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, true, false}));
}

TEST_F(NewLevelManagerTest, NothingIsRecordedOnceAllLevelsWereUnlockedOrForTheLastLevel) {
    std::string all = record("LevelDataNew", {1, 1, 1}, {true, true, true}, false);
    writeFile(all);
    open(3);
    complete(2, 3);
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), all);

    std::string two = record("LevelDataNew", {1, 0, 0}, {true, true, false}, false);
    writeFile(two);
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
    EXPECT_TRUE(f.data->getIsGameStartedFirstTime());
    EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, false, false}));
    frames(2);  // the reload: the surviving manager keeps its reset values
    EXPECT_EQ(NewLevelManager::ins->currentLevel, 1);
    restart(3);
    EXPECT_FALSE(onDisk().data->getIsGameStartedFirstTime());
}

TEST_F(NewLevelManagerTest, UnreadableOrForeignFilesGiveFreshProgress) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", "\x13\x37 not a progress file at all \xff\xfe"},
        {"the older manager's record", record("LevelData", {3, 3, 3}, {true, true, true}, false)},
        {"empty", ""},
        {"truncated", record("LevelDataNew", {3, 3}, {true, true}, false).substr(0, 150)},
    };
    for (const Case& c : cases) {
        writeFile(c.bytes);
        NewLevelManager& m = restart(3);
        EXPECT_EQ(m.currentLevel, 1) << c.what;
        auto f = onDisk();
        ASSERT_TRUE(f.ok) << c.what;
        EXPECT_EQ(*f.data->getLevels(), (std::vector<bool>{true, false, false})) << c.what;
    }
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
    EXPECT_TRUE(ProgressFile::load(LevelData::kClassName).ok);
}

TEST_F(NewLevelManagerTest, ShorterFileFromASmallerCatalogueGrowsAndCompletingPastItWorks) {
    writeFile(record("LevelDataNew", {3, 2}, {true, true}, false));
    NewLevelManager& m = open(4);
    EXPECT_EQ(*m.Levels, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(*m.Stars, (std::vector<std::int32_t>{3, 2, 0, 0}));
    complete(2, 1);
    EXPECT_EQ(*onDisk().data->getLevels(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(NewLevelManagerTest, FailedSaveKeepsThePreviousProgress) {
    std::string before = record("LevelDataNew", {3, 0, 0}, {true, true, false}, false);
    writeFile(before);
    open(3);
    AtomicFileTestHooks::failBeforeRename = true;
    complete(2, 3);
    AtomicFileTestHooks::failBeforeRename = false;
    EXPECT_EQ(*readWholeFile(dataDir() / "LevelData.dat", 1 << 20), before);
}

TEST_F(NewLevelManagerTest, SecondManagerOfALaterVisitGoesAndTheSurvivorKeepsItsProgress) {
    NewLevelManager& first = open(3);
    complete(1, 3);  // reloads the scene: a second manager arrives and is destroyed
    ASSERT_EQ(NewLevelManager::ins.get(), &first);
    EXPECT_EQ(findObjectsOfType<NewLevelManager>().size(), 1u);
    EXPECT_EQ((*first.Stars)[0], 3);
}

TEST(GlobalValueTest, SavedCoinsSurviveARestart) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::Options o;
    o.dataDir = dir;
    {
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
