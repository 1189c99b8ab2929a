// CarryContentTest: the carrying levels of the game scene played from a damaged copy of the
// content: a put-down without its template, and hands without an IK goal. Each costs one log
// line; the level still ends as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/packages/BipedIKSolver.h"
#include "engine/packages/HandPose.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "level/GamePlay.h"
#include "support/ContentCopyHarness.h"

namespace ovalune {
namespace {

namespace fs = std::filesystem;

class CarryContentTest : public test::ContentCopyHarness {
protected:
    /// The game scene's catalogue row of `level`.
    static Json& row(Json& game, int level) {
        for (Json& o : game["objects"])
            if (o.value("name", "") == "GamePlay") return o["components"][0]["fields"]["levels"][level - 1];
        throw std::runtime_error("no GamePlay in the game scene");
    }

    /// The fields of the mother's component of type `type`.
    static Json& motherFields(Json& game, const std::string& type) {
        for (Json& o : game["objects"])
            if (o.value("name", "") == "3DScene")
                for (Json& c : o["children"])
                    if (c.value("name", "") == "Mother")
                        for (Json& comp : c["components"])
                            if (comp.value("type", "") == type) return comp["fields"];
        throw std::runtime_error("no " + type + " on the mother");
    }

    void play(int level) {
        start();
        loadLevel(level);
        // Playable a second after the start, or after the level's intro camera.
        for (int i = 0; i < 600 && GamePlay::instance->timeStop; ++i) frames(1);
        ASSERT_FALSE(GamePlay::instance->timeStop) << "the level did not start";
    }

    static bool on(const std::string& path) {
        GameObject* o = GameObject::find(path);
        return o && o->activeInHierarchy();
    }

    /// Puts the mother on the spot at `path`, presses the action button there and lets the
    /// action start (0.5 s) and its chore finish its hands' step (0.65 s more).
    void use(const std::string& path) {
        GameObject* mother = GameObject::find("/3DScene/Mother");
        GameObject* spot = GameObject::find(path);
        ASSERT_TRUE(mother && spot) << path;
        glm::vec3 p = spot->transform().position();
        mother->transform().setPosition({p.x, mother->transform().position().y, p.z});
        frames(3);
        ASSERT_TRUE(mother->getComponent<TriggerActionUser>()->prompting()) << "no prompt at " << path;
        VirtualInput::pressButton("Action");
        runFor(1.3);
    }

    std::size_t countLog(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : logLines()) n += l == line;
        return n;
    }

    bool completed() const { return on("/Canvas/pnlLevelUp") || on("/Canvas/pnlLvlUpRate"); }

};

TEST_F(CarryContentTest, APutDownWithoutItsTemplateEmptiesTheHandsWithOneLineAndTheChildrenStillCome) {
    edit("scenes/Game.json", [](Json& g) { row(g, 7)["levelData"].erase("putDownPrefab"); });
    play(7);
    const std::string L = "/3DScene/Levels/Level7Items";
    use(L + "/SnacksOnCounter/PickSpot");
    ASSERT_TRUE(on("/3DScene/Mother/Hands/Level7Snacks"));
    use(L + "/PutSpot");
    const std::string line = "PutDownItem: the level has no putDownPrefab to put down; her hands are emptied all the same";
    EXPECT_EQ(countLog(line), 1u);
    EXPECT_FALSE(on("/3DScene/Mother/Hands/Level7Snacks"));
    EXPECT_EQ(GameObject::find("SnacksOnBench(Clone)"), nullptr);
    ASSERT_TRUE(on(L + "/WelcomeKids"));

    // Into the finish volume in front of the children: the level completes as it does whole.
    GameObject* mother = GameObject::find("/3DScene/Mother");
    glm::vec3 end = GameObject::find(L + "/WelcomeKids/End")->transform().position();
    mother->transform().setPosition({end.x, mother->transform().position().y, end.z});
    runFor(4);
    EXPECT_TRUE(completed());
    EXPECT_EQ(countLog(line), 1u);
}

TEST_F(CarryContentTest, HandsWithoutTheirLeftIKGoalSayItOnceAndTheBreakfastIsStillServed) {
    edit("scenes/Game.json", [](Json& g) { motherFields(g, "IKHands").erase("attachLeft"); });
    play(1);
    const std::string L = "/3DScene/Levels/Level1Items";
    const std::string line = "/3DScene/Mother: IKHands has no attachLeft to reach for; that hand follows its animation";
    EXPECT_EQ(countLog(line), 0u) << "the hands reach for nothing before she carries";
    use(L + "/TrayOnCounter/PickSpot");
    ASSERT_TRUE(on("/3DScene/Mother/Hands/Level1Tray"));
    runFor(2);  // carrying: an IK pass every frame
    EXPECT_EQ(countLog(line), 1u);
    use(L + "/ServeSpot");
    EXPECT_TRUE(on(L + "/TrayOnTable"));
    runFor(9);
    EXPECT_TRUE(completed());
    EXPECT_EQ(countLog(line), 1u);
}

TEST_F(CarryContentTest, ALevelWithoutItsLeftGripStillPutsTheCakeInHerHandsAndEnds) {
    edit("scenes/Game.json", [](Json& g) { row(g, 15)["levelData"].erase("IkPosLeft"); });
    play(15);
    const std::string L = "/3DScene/Levels/Level15Items";
    use("/3DScene/Kitchen/Fridge/OpenFridgeSpot");
    runFor(1.5);  // the fridge opens 2 s after the action
    use(L + "/TakeSpot");
    ASSERT_TRUE(on("/3DScene/Mother/Hands/CakePlate"));
    // The right hand takes its grip; the left one, without a goal, keeps its animation.
    auto* solver = GameObject::find("/3DScene/Mother")->getComponent<BipedIKSolver>();
    EXPECT_EQ(solver->leftHandEffector.target.get(), nullptr);
    EXPECT_NE(solver->rightHandEffector.target.get(), nullptr);
    EXPECT_EQ(GameObject::find("/3DScene/Mother/LeftHand")->getComponent<HandPose>()->poseRoot.get(), nullptr);
    use(L + "/ServeSpot");
    EXPECT_TRUE(on(L + "/CakeOnTable"));
    runFor(8);
    EXPECT_TRUE(completed());
}

}  // namespace
}  // namespace ovalune
