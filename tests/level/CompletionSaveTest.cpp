// CompletionSaveTest: coins stop at the largest int instead of wrapping, and a completion's stars
// (progress file) and coins (settings store) reach the disk in the same frame.
#include <sys/stat.h>

#include <climits>

#include "engine/core/Scene.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AICharacter.h"
#include "level/GamePlay.h"
#include "screens/GlobalValue.h"
#include "screens/NewLevelManager.h"
#include "screens/ProgressFile.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class CompletionSaveTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    /// The game scene at `level`, entered from a level selection whose manager stays, as a player
    /// gets there (the icon stores "Complete").
    GamePlay& play(int level) {
        loadBuilt("Selection", [] {
            auto& m = GameObject::create("LevelManager").addComponent<NewLevelManager>();
            m.zigzag = false;
        });
        SettingsStore::current().setInt("Tutorial", 1);
        SettingsStore::current().setInt("CurrentLevel", level);
        SettingsStore::current().setInt("Complete", level);
        loadAndStart("Game");
        return *GamePlay::instance.get();
    }
    /// What the disk holds now: is `level` + 1 unlocked in the progress file, and the saved coins.
    std::pair<bool, int> onDisk(int level) {
        ProgressFile::Loaded p = ProgressFile::load(LevelDataNew::kClassName);
        SettingsStore s(SettingsStore::current().file());
        s.load();
        return {p.ok && (*p.data->getLevels())[static_cast<std::size_t>(level)], s.getInt(GlobalValue::TotalScore)};
    }
};

TEST_F(CompletionSaveTest, CoinsSaturateAtTheLargestInt) {
    struct Case {
        const char* what;
        int saved, levelScore, level;
        void (*finish)(GamePlay&);
    } cases[] = {
        {"completing with 2,147,483,600 saved", 2'147'483'600, 0, 2, [](GamePlay& g) { g.startRoutine(g.ILevelUp(0)); }},
        {"failing with the largest int saved", INT_MAX, 0, 3, [](GamePlay& g) { g.ifVideoNotWatched(); }},
        {"a level score near the largest int (2D levels keep it)", 0, INT_MAX - 5, 2,
         [](GamePlay& g) { g.startRoutine(g.ILevelUp(0)); }},
        {"an enemy's 50 on a level score near the largest int", 0, INT_MAX - 10, 3,
         [](GamePlay& g) {
             GameObject::create("Enemy").addComponent<AICharacter>().takeDamage(1000);
             g.ifVideoNotWatched();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        GlobalValue::setSavedCoins(c.saved);
        GamePlay::_lvlScore = c.levelScore;
        GamePlay& g = play(c.level);
        runFor(1.1);
        if (c.level == 3) GamePlay::_lvlScore = c.levelScore;  // a 3D start sets it to 0
        c.finish(g);
        runFor(4);
        ASSERT_TRUE(g.pnlLevelUp->activeSelf() || g.pnlFailed->activeSelf());
        EXPECT_EQ(GlobalValue::SavedCoins(), INT_MAX);
        EXPECT_EQ(g.totalScore(), INT_MAX);
        if (c.levelScore > 0) {
            EXPECT_EQ(GamePlay::_lvlScore, INT_MAX);
        }
    }
}

TEST_F(CompletionSaveTest, ASpendingDuringTheLevelIsNotUndoneByTheAward) {
    GlobalValue::setSavedCoins(1000);
    GamePlay& g = play(2);
    runFor(1.1);
    GlobalValue::setSavedCoins(0);  // the market's pay-out: the mother pays with all her coins
    g.startRoutine(g.ILevelUp(0));
    runFor(4);
    ASSERT_TRUE(g.pnlLevelUp->activeSelf());
    EXPECT_GE(GlobalValue::SavedCoins(), 150);
    EXPECT_LE(GlobalValue::SavedCoins(), 200) << "the award only, not the coins paid out";
    EXPECT_EQ(g.totalScore(), GlobalValue::SavedCoins());
}

TEST_F(CompletionSaveTest, StarsAndCoinsReachTheDiskInTheSameFrame) {
    GlobalValue::setSavedCoins(1000);
    GamePlay& g = play(2);
    SettingsStore::current().save();
    ASSERT_EQ(onDisk(2), std::make_pair(false, 1000));
    g.startRoutine(g.ILevelUp(0));
    // Never one without the other at any frame's end, where a kill is as likely as anywhere.
    for (int frame = 0; frame < 300 && !g.pnlLevelUp->activeSelf(); ++frame) {
        frames(1);
        auto [stars, coins] = onDisk(2);
        ASSERT_EQ(stars, coins != 1000) << "frame " << frame;
    }
    ASSERT_TRUE(g.pnlLevelUp->activeSelf());
    EXPECT_EQ(onDisk(2), std::make_pair(true, GlobalValue::SavedCoins()));
    EXPECT_EQ((*ProgressFile::load(LevelDataNew::kClassName).data->getStars())[1], 3);

    // Next records the same again, which changes nothing, so the file is not written a second time.
    auto inode = [] {
        struct stat st {};
        return ::stat(ProgressFile::path().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    g.NextLevel();
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "LevelSelection");
    EXPECT_EQ(inode(), before);
}

}  // namespace
}  // namespace ovalune
