// HouseChoreLevelsTest: the cooking and cleaning levels of the game scene played from a damaged
// copy of the content: a spot whose action name the mother does not know, and a level without
// arrow targets. Each costs its log line; the level still times out or ends as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "level/GamePlay.h"
#include "support/ContentCopyHarness.h"

namespace ovalune {
namespace {

namespace fs = std::filesystem;

class HouseChoreLevelsTest : public test::ContentCopyHarness {
protected:
    /// Starts the game scene on `level` (its tutorial seen) and runs to the end of the level start.
    void play(int level) {
        start();
        loadLevel(level);
        runFor(1.2);
        ASSERT_FALSE(GamePlay::instance->timeStop) << "the level did not start";
    }

    static GameObject* object(const std::string& path) { return GameObject::find(path); }
    static bool on(const std::string& path) {
        GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }

    /// Puts the mother on the spot at `path` and presses the action button there.
    void use(const std::string& path) {
        GameObject* mother = object("/3DScene/Mother");
        GameObject* spot = object(path);
        ASSERT_TRUE(mother && spot) << path;
        glm::vec3 p = spot->transform().position();
        mother->transform().setPosition({p.x, mother->transform().position().y, p.z});
        frames(3);
        ASSERT_TRUE(mother->getComponent<TriggerActionUser>()->prompting()) << "no prompt at " << path;
        VirtualInput::pressButton("Action");
    }

    std::size_t countLog(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : logLines()) n += l == line;
        return n;
    }

};

TEST_F(HouseChoreLevelsTest, ASpotWithAnUnknownNameDoesNothingAndTheLevelTimesOut) {
    edit("levels/level_25.json", [](Json& doc) {
        Json* spot = findObject(doc["objects"], "CleanSpot");
        ASSERT_TRUE(spot);
        (*spot)["fields"]["TriggerAction"]["animationName"] = "Sweep";
    });
    play(25);
    use("/3DScene/Levels/Level25Items/CleanSpot");
    bool black = false;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        black = black || on("/Canvas/BlackScreen");
    }
    EXPECT_EQ(countLog("Sweep"), 1u) << "the name is written once";
    EXPECT_FALSE(black);
    EXPECT_TRUE(on("/3DScene/Levels/Level25Items/CleanSpot/Mess")) << "the spot is not used up";
    EXPECT_TRUE(on("/Canvas/WinControls")) << "she plays on";

    // The clock runs out as in any unfinished level.
    for (int i = 0; i < 300 * 60 && !on("/Canvas/WinWatchVideo"); ++i) frames(1);
    EXPECT_TRUE(on("/Canvas/WinWatchVideo"));
    EXPECT_FALSE(on("/Canvas/pnlLevelUp"));
    EXPECT_FALSE(on("/Canvas/pnlLvlUpRate"));
}

TEST_F(HouseChoreLevelsTest, ALevelWithoutArrowTargetsSwitchesTheArrowOffAndStillEndsByItsChore) {
    edit("scenes/Game.json", [](Json& doc) {
        Json* gp = findObject(doc["objects"], "GamePlay");
        ASSERT_TRUE(gp);
        for (Json& c : (*gp)["components"])
            if (c["type"] == "GamePlay") c["fields"]["levels"][22]["levelData"].erase("lookAtObj");
    });
    play(23);
    EXPECT_EQ(countLog("Arrow: level 23 has no arrow targets (levelData.lookAtObj is empty): the arrow is switched off"),
              1u);
    EXPECT_FALSE(on("/3DScene/Mother/Arrow"));
    float left = GamePlay::instance->remainingTime();
    runFor(1);
    EXPECT_LT(GamePlay::instance->remainingTime(), left - 0.9f) << "the clock runs";

    use("/3DScene/Levels/Level23Items/CookSpot");
    runFor(8.7);
    EXPECT_TRUE(on("/3DScene/Levels/Level23Items/Meal"));
    EXPECT_TRUE(on("/Canvas/pnlLvlUpRate")) << "cooking completes the level all the same";
}

}  // namespace
}  // namespace ovalune
