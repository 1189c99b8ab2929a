// HouseDoorsTest: the house's doors in the game scene. Every numbered door and drawer opens out of
// its furniture, not into it; the box the mother carries to number them must not stand in for the
// action spot she is in (the spot's stay has to be the last she hears); and a sliding door without
// its animation costs one log line while the other door still slides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "chores/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "level/GamePlay.h"
#include "support/ContentCopyHarness.h"
#include "world/h005_openAnim_S.h"
#include "world/h005_openDoor_S.h"

namespace ovalune {
namespace {

namespace fs = std::filesystem;

class HouseDoorsTest : public test::ContentCopyHarness {
protected:
    void play(int level) {
        start();
        loadLevel(level);
        runFor(4.5);  // past an intro camera
        ASSERT_FALSE(GamePlay::instance->timeStop) << "the level did not start";
        mother = GameObject::find("/3DScene/Mother");
        ASSERT_TRUE(mother);
    }

    /// Carries the mother in a straight line to (x, z) over `seconds`, as a walk would.
    void moveMother(float x, float z, double seconds) {
        glm::vec3 from = mother->transform().position();
        glm::vec3 to(x, from.y, z);
        int n = static_cast<int>(seconds / kDt);
        for (int i = 1; i <= n; ++i) {
            mother->transform().setPosition(glm::mix(from, to, float(i) / float(n)));
            frames(1);
        }
    }

    float doorX(const std::string& name) const {
        GameObject* d = GameObject::find("/3DScene/Doors/BedroomSlide/" + name);
        return d ? d->transform().localPosition().x : 0;
    }

    std::size_t linesWith(const std::string& part) const {
        std::size_t n = 0;
        for (const std::string& l : logLines()) n += l.find(part) != std::string::npos;
        return n;
    }

    GameObject* mother = nullptr;
};

// Each one told to open (as a typed number does) swings or slides out of the front of what it
// belongs to, by its range, with its label-carrying object unscaled so a label reads as drawn.
TEST_F(HouseDoorsTest, EveryNumberedDoorAndDrawerOpensOutOfItsFurniture) {
    play(19);
    std::size_t logged = logLines().size();
    struct Seen {
        h005_openAnim_S* anim;
        glm::vec3 centre;  // its box's centre in the world, closed
        glm::vec3 front;   // the way its furniture faces (its parent's -z)
    };
    std::vector<Seen> all;
    for (const char* tag : {"DOOR", "DRAWER"}) {
        for (GameObject* g : GameObject::findGameObjectsWithTag(tag)) {
            SCOPED_TRACE(g->transform().path());
            auto* anim = g->getComponent<h005_openAnim_S>();
            auto* box = g->getComponent<BoxCollider>();
            ASSERT_TRUE(anim && box);
            EXPECT_EQ(anim->Type, std::string(tag) == "DOOR" ? h005_openAnim_S::enumType::Door
                                                             : h005_openAnim_S::enumType::Drawer);
            EXPECT_NEAR(glm::distance(g->transform().lossyScale(), glm::vec3(1)), 0, 1e-4);
            const Transform* parent = g->transform().parent();
            all.push_back({anim, g->transform().transformPoint(box->center), -parent->forward()});
            g->sendMessage("sandAnimOpen");
            g->sendMessage("sandAnimOn", true);
        }
    }
    EXPECT_EQ(all.size(), 13u) << "the kitchen's ten and the dresser's three";
    runFor(6);
    for (const Seen& s : all) {
        GameObject& g = s.anim->gameObject();
        SCOPED_TRACE(g.transform().path());
        glm::vec3 moved = g.transform().transformPoint(g.getComponent<BoxCollider>()->center) - s.centre;
        EXPECT_GT(glm::dot(moved, s.front), 0.2f) << "out of the front";
        EXPECT_LT(glm::length(moved), 0.45f);
    }
    for (std::size_t i = logged; i < logLines().size(); ++i)
        EXPECT_EQ(logLines()[i].find("h005_openAnim_S"), std::string::npos) << logLines()[i];
}

// Level 1's tray stands on the counter, among the drawers and doors the box numbers. Picking it
// up switches the spot's collider off, and she then takes the last trigger she still stands in
// for the spot whose item goes: that must never be the box she carries.
TEST_F(HouseDoorsTest, PickingUpAtTheCounterTakesTheItemNotTheBoxThatNumbersTheDoors) {
    play(1);
    GameObject* spot = GameObject::find("/3DScene/Levels/Level1Items/TrayOnCounter/PickSpot");
    ASSERT_TRUE(spot);
    glm::vec3 at = spot->transform().position();
    mother->transform().setPosition({at.x, mother->transform().position().y, at.z - 1.2f});
    frames(2);
    moveMother(at.x, at.z, 0.8);
    runFor(0.5);
    auto* finder = GameObject::find("/3DScene/Mother/DoorFinder")->getComponent<h005_openDoor_S>();
    EXPECT_FALSE(finder->allDoor.empty()) << "the counter's doors are labelled";
    EXPECT_EQ(PlayerController::instance->spotUnderFoot(), spot->getComponent<Collider>());

    ASSERT_TRUE(mother->getComponent<TriggerActionUser>()->prompting());
    VirtualInput::pressButton("Action");
    runFor(2);
    EXPECT_TRUE(logged("Pick"));
    EXPECT_TRUE(GameObject::find("/3DScene/Mother/DoorFinder")) << "the box is still hers";
    EXPECT_FALSE(GameObject::find("/3DScene/Levels/Level1Items/TrayOnCounter")) << "the tray left the counter";
    GameObject* tray = GameObject::find("/3DScene/Mother/Hands/Level1Tray");
    EXPECT_TRUE(tray && tray->activeInHierarchy()) << "and is in her hands";
}

TEST_F(HouseDoorsTest, ASlidingDoorWithoutItsAnimationIsOneLogLineAndTheOtherStillSlides) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> damage;
        const char* logPart;  // the one line it costs
    } cases[] = {
        {"the open clip missing", "assets/house.json", [](Json& doc) { doc["clips"].erase("SlideLeftOpen"); },
         "SlideLeftOpen"},
        {"the animator missing", "world/house/Doors.json",
         [](Json& doc) {
             Json* door = findObject(doc["objects"], "DoorL");
             ASSERT_TRUE(door);
             door->erase("components");
         },
         "DoorSlider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(content_);
        fs::copy(OVALUNE_CONTENT_DIR, content_, fs::copy_options::recursive);
        edit(c.file, c.damage);
        Log::clear();
        play(19);
        EXPECT_NEAR(doorX("DoorL"), -0.36f, 1e-3);
        EXPECT_NEAR(doorX("DoorR"), 0.36f, 1e-3);

        moveMother(2.9f, 3.9f, 0.8);
        runFor(3);
        EXPECT_NEAR(doorX("DoorR"), 1.08f, 1e-3) << "the sound door slides open";
        EXPECT_NEAR(doorX("DoorL"), -0.36f, 1e-3) << "the damaged one stays where it is";
        EXPECT_EQ(linesWith(c.logPart), 1u);

        moveMother(2, 3, 0.5);
        runFor(5);
        EXPECT_NEAR(doorX("DoorR"), 0.36f, 1e-3) << "and shuts 3 s after she left";
        EXPECT_EQ(linesWith(c.logPart), 1u) << "once, not every step";
    }
}

}  // namespace
}  // namespace ovalune
