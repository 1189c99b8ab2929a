// HealthMotorTest: the player's death writes its line once and starts the game's failure sequence
// on the health motor; an AI character's death writes its own line and reports to the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/packages/AICharacter.h"
#include "engine/packages/HealthMotor.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

/// Stands in for the game's level controller and its failure sequence.
class LevelProbe : public Behaviour {
    OVALUNE_COMPONENT(LevelProbe)

public:
    // The two counters bracket a one-second wait, so a test can tell a sequence that merely began
    // from one that ran to its end.
    Routine Failed() {
        ++started;
        co_await seconds(1.0);
        ++finished;
    }
    int started = 0, finished = 0;
};
OVALUNE_REGISTER_COMPONENT(LevelProbe)

class HealthMotorTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("House", [] {});
        level = &GameObject::create("GamePlay").addComponent<LevelProbe>();
        // The hook reads the level pointer when it is called, and hands the routine back to its
        // caller instead of running it here. Whoever receives the routine therefore decides which
        // object it runs on.
        ThirdPersonHooks::levelFailed = [this] { return level->Failed(); };
        ThirdPersonHooks::enemyDied = [this](AICharacter& e) { died.push_back(e.name()); };
        health = &GameObject::create("Mother").addComponent<HealthMotor>();
        health->maxHealth = health->currentHealth = 100;
    }
    // Only a line equal to the whole text counts, so a log entry with anything added before or
    // after it is missed.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(logLines().begin(), logLines().end(), line));
    }
    LevelProbe* level = nullptr;
    HealthMotor* health = nullptr;
    std::vector<std::string> died;
};

TEST_F(HealthMotorTest, HealthReachingZeroWritesTheLineOnceAndStartsTheFailureSequenceOnTheMotor) {
    // 100 - 60 leaves 40, and adding 500 would give 540 but is held at 100. Taking 99.5 then
    // leaves 0.5, which a float holds exactly, so the last hit lands on 0 with no rounding.
    health->takeDamage(60);
    health->addHealth(500);
    EXPECT_FLOAT_EQ(health->currentHealth, 100) << "never above the maximum";
    health->takeDamage(99.5f);
    EXPECT_FALSE(health->isDead());
    EXPECT_FALSE(logged("Player just died"));

    health->takeDamage(0.5f);  // exactly 0
    EXPECT_TRUE(health->isDead());
    EXPECT_EQ(count("Player just died"), 1);
    EXPECT_EQ(level->started, 1);

    // The sequence belongs to the motor: switching the level object off does not stop it.
    level->gameObject().setActive(false);
    // A hit on the dead player must neither write a second line nor start a second sequence.
    // Running 1.1 s outlasts the routine's 1 s wait, so a sequence that survived has finished by
    // then.
    health->takeDamage(10);
    runFor(1.1);
    EXPECT_EQ(level->finished, 1);
    EXPECT_EQ(level->started, 1);
    EXPECT_EQ(count("Player just died"), 1);
}

TEST_F(HealthMotorTest, HealthSetToZeroFromOutsideIsNoticedOnTheNextFrame) {
    // Writing the field goes round takeDamage, so nothing reacts until a frame has run. Three
    // frames are run, not one, so that a motor reporting the death on each frame would fail the
    // count of 1.
    health->currentHealth = -5;
    EXPECT_EQ(level->started, 0);
    frames(3);
    EXPECT_EQ(count("Player just died"), 1);
    EXPECT_EQ(level->started, 1);
    EXPECT_TRUE(died.empty());
}

TEST_F(HealthMotorTest, WithoutAFailureSequenceTheDeathIsStillWritten) {
    ThirdPersonHooks::levelFailed = nullptr;
    health->takeDamage(100);
    EXPECT_EQ(count("Player just died"), 1);
    EXPECT_EQ(level->started, 0);
}

TEST_F(HealthMotorTest, AnAICharacterDyingWritesItsLineAndReportsToTheGameOnce) {
    AICharacter& enemy = GameObject::create("Chicken").addComponent<AICharacter>();
    // 30 - 20 leaves 10 and the enemy lives; the second hit takes it past zero and it dies. The
    // third hit and the two frames give a repeated report the chance to show up.
    enemy.maxHealth = enemy.currentHealth = 30;
    enemy.takeDamage(20);
    EXPECT_TRUE(died.empty());
    enemy.takeDamage(20);
    enemy.takeDamage(20);
    frames(2);
    EXPECT_EQ(count("Enemy Died xD"), 1);
    // Comparing the whole list checks the name and that it was reported exactly once.
    EXPECT_EQ(died, std::vector<std::string>{"Chicken"});
    EXPECT_FALSE(logged("Player just died"));
    EXPECT_EQ(level->started, 0) << "an enemy's death fails nothing";
}

}  // namespace
}  // namespace ovalune
