// OutdoorChoreLevelsTest: the levels outside the house as the game scene's content builds them:
// the cat and the dog only eat or run once the food is put down (a hand-off while she still
// carries it just switches to the end camera), the chickens are fed from the tray she starts with,
// the market's way home goes 0.1 s after she walks into it and completes the level once, and bad
// input (the mother's hand goal gone, a put-down without its template) costs one log line while
// the level still ends.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "chores/Arrow.h"
#include "chores/IKHands.h"
#include "chores/PlayerController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "level/GamePlay.h"
#include "screens/GlobalValue.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class OutdoorChoreLevelsTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    /// Starts the game scene on `level` (its tutorial seen) and runs to the end of the level start.
    void play(int level) {
        loadLevel(level);
        runFor(1.2);
        ASSERT_FALSE(GamePlay::instance->timeStop) << "level " << level << " did not start";
    }

    /// The object at `path` (from a root, active or not).
    static GameObject* object(const std::string& path) {
        std::size_t slash = path.find('/', 1);
        GameObject* root = GameObject::find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    static bool on(const std::string& path) {
        GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    static GameObject& mother() { return *object("/3DScene/Mother"); }
    static PlayerController& pc() { return *mother().getComponent<PlayerController>(); }
    static GamePlay::LevelData& data() { return GamePlay::instance->currentLevel()->levelData; }
    static bool completed() { return on("/Canvas/pnlLevelUp") || on("/Canvas/pnlLvlUpRate"); }

    /// Puts the mother on the spot at `path`, presses the action button there, and runs until the
    /// chore has been handed to PlayerController.
    void use(const std::string& path) {
        GameObject* spot = object(path);
        ASSERT_TRUE(spot && spot->activeInHierarchy()) << path;
        glm::vec3 p = spot->transform().position();
        mother().transform().setPosition({p.x, mother().transform().position().y, p.z});
        frames(3);
        ASSERT_TRUE(mother().getComponent<TriggerActionUser>()->prompting()) << "no prompt at " << path;
        VirtualInput::pressButton("Action");
        runFor(0.55);
    }

    /// Runs up to `seconds`, stopping early once the level is complete.
    void runUntilComplete(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !completed(); ++i) frames(1);
    }

    std::size_t countLog(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : logLines()) n += l == line;
        return n;
    }
};

struct FeedCase {
    int level;
    const char* pickSpot;
    const char* putSpot;
    const char* animal;
    const char* clip;  // its legacy animation once fed
    const char* bowl;
    const char* food;  // the put-down template's copy
    friend std::ostream& operator<<(std::ostream& o, const FeedCase& c) { return o << "level " << c.level; }
};

class FeedTheAnimalTest : public OutdoorChoreLevelsTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(FeedTheAnimalTest, AHandOffWhileSheCarriesTheFoodOnlySwitchesToTheEndCameraThePutDownCompletes) {
    const FeedCase& c = GetParam();
    play(c.level);
    const std::string items = "/3DScene/Levels/Level" + std::to_string(c.level) + "Items/";
    Animation* animal = object(c.animal)->getComponent<Animation>();
    ASSERT_TRUE(animal);

    use(items + c.pickSpot);
    runFor(0.8);
    ASSERT_TRUE(pc().carrying());
    EXPECT_TRUE(data().pickUpItems.get()->activeInHierarchy()) << "the food shows in her hands";
    EXPECT_EQ(Arrow::index, 1);

    // A chore that hands over while she still carries: the end camera, nothing more.
    pc().startRoutine(pc().LevelActions());
    runFor(8);
    EXPECT_TRUE(data().levelUpCam.get()->activeInHierarchy());
    EXPECT_FALSE(on("/GameCamera"));
    EXPECT_FALSE(animal->isPlaying()) << "the animal waits for its food";
    EXPECT_FALSE(completed());

    // Putting the food down in front of the bowl fills the bowl and completes the level.
    use(items + c.putSpot);
    runFor(1);
    EXPECT_FALSE(pc().carrying());
    GameObject* food = GameObject::find(c.food);
    ASSERT_TRUE(food);
    glm::vec3 at = food->transform().position(), bowl = object(c.bowl)->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(bowl.x, bowl.z)), 0.05f) << "the food lands in the bowl";
    EXPECT_TRUE(animal->isPlaying(c.clip));
    runUntilComplete(9);
    EXPECT_TRUE(completed());
}

INSTANTIATE_TEST_SUITE_P(Levels, FeedTheAnimalTest,
                         ::testing::Values(FeedCase{9, "CatFood/PickSpot", "BowlSpot", "/3DScene/Garden/Cat", "idle_eat",
                                                    "/3DScene/Garden/CatBowl", "Level9FoodInBowl(Clone)"},
                                           FeedCase{17, "DogFood/PickSpot", "BowlSpot", "/3DScene/Garden/Dog", "flighty",
                                                    "/3DScene/Garden/DogBowl", "Level17FoodInBowl(Clone)"}));

TEST_F(OutdoorChoreLevelsTest, TheFeedSheStartsWithIsNotAPickUpSoPouringItFeedsTheChickens) {
    play(11);
    EXPECT_TRUE(data().itemEquipped);
    EXPECT_TRUE(data().pickUpItems.get()->activeInHierarchy()) << "the tray is in her hands from the start";
    EXPECT_FALSE(pc().carrying());
    use("/3DScene/Levels/Level11Items/WateringSpot");
    EXPECT_TRUE(on("/3DScene/Levels/Level11Items/FeedFalling"));
    runFor(1.2);
    for (const Ref<GameObject>& chicken : pc().Chickens) {
        ASSERT_TRUE(chicken);
        EXPECT_TRUE(chicken.get()->getComponent<Animator>()->getBool("isEat")) << chicken.get()->name();
    }
    runUntilComplete(7);
    EXPECT_TRUE(completed());
}

TEST_F(OutdoorChoreLevelsTest, TheWayHomeShowsOncePaidForGoesATenthOfASecondAfterSheWalksInAndCompletesOnce) {
    engine().settings().setInt(GlobalValue::TotalScore, 400);
    play(22);
    const std::string items = "/3DScene/Levels/Level22Items/";
    EXPECT_FALSE(on(items + "PayStep/HomeEnd")) << "no way home before the groceries";
    use(items + "Groceries/PickSpot");
    runFor(0.8);
    EXPECT_TRUE(on(items + "PayStep/PaySpot"));
    EXPECT_TRUE(on(items + "PayStep/HomeEnd"));

    use(items + "PayStep/PaySpot");
    runFor(2.3);
    EXPECT_EQ(GlobalValue::SavedCoins(), 0) << "she pays with all her coins";
    EXPECT_TRUE(GamePlay::instance->timeStop);
    EXPECT_TRUE(on("/Canvas/WinControls")) << "the level has no end camera: she walks home";
    EXPECT_TRUE(on("/GameCamera"));

    // Into the finish volume in front of the door: the completion takes her controls at once.
    MovementInput& input = *mother().getComponent<MovementInput>();
    glm::vec3 end = object(items + "PayStep/HomeEnd")->transform().position();
    mother().transform().setPosition({end.x, mother().transform().position().y, end.z});
    for (int i = 0; i < 30 && input.horizontalInput.useInput; ++i) frames(1);
    ASSERT_FALSE(input.horizontalInput.useInput) << "walking in did not start the completion";
    EXPECT_TRUE(object(items + "PayStep/HomeEnd")) << "still there just after she walked in";
    runFor(0.1);
    EXPECT_FALSE(object(items + "PayStep/HomeEnd")) << "gone 0.1 s later";
    runUntilComplete(5);
    EXPECT_TRUE(on("/Canvas/pnlLevelUp"));
    int coins = GlobalValue::SavedCoins();
    EXPECT_GE(coins, 150) << "the level's coins, after paying with all of them";
    EXPECT_LE(coins, 199) << "awarded once";
}

TEST_F(OutdoorChoreLevelsTest, WithoutTheMothersHandGoalThePickUpSaysSoOnceAndTheLevelStillEnds) {
    play(20);
    IKHands& hands = *mother().getComponent<IKHands>();
    hands.attachLeft = {};
    use("/3DScene/Levels/Level20Items/Basket/PickSpot");
    runFor(2);
    EXPECT_TRUE(hands.enabled());
    EXPECT_EQ(countLog("/3DScene/Mother: IKHands has no attachLeft to reach for; that hand follows its animation"), 1u);
    use("/3DScene/Levels/Level20Items/BenchSpot");
    runUntilComplete(14);
    EXPECT_TRUE(on("/3DScene/Park/SwingSet/Swing1/Kid1"));
    EXPECT_TRUE(completed());
}

TEST_F(OutdoorChoreLevelsTest, APutDownWithoutItsTemplateEmptiesHerHandsWithOneLineAndTheDogStillRunsOff) {
    play(17);
    data().putDownPrefab = {};
    use("/3DScene/Levels/Level17Items/DogFood/PickSpot");
    runFor(0.8);
    use("/3DScene/Levels/Level17Items/BowlSpot");
    runFor(1);
    EXPECT_EQ(countLog("PutDownItem: the level has no putDownPrefab to put down; her hands are emptied all the same"), 1u);
    EXPECT_FALSE(pc().carrying());
    EXPECT_FALSE(data().pickUpItems.get()->activeInHierarchy());
    EXPECT_TRUE(object("/3DScene/Garden/Dog")->getComponent<Animation>()->isPlaying("flighty"));
    runUntilComplete(7);
    EXPECT_TRUE(completed());
}

}  // namespace
}  // namespace ovalune
