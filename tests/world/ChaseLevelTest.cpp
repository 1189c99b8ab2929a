// ChaseLevelTest: level 24 of the game scene, the crawling baby: its route keeps clear of every
// solid and outruns a mother who stands still before the clock does, at any frame rate; a mother
// who walks straight after it catches it in the house; a route that is missing or only its start
// costs one log line and the level still ends as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "chores/Arrow.h"
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "level/GamePlay.h"
#include "support/ContentCopyHarness.h"
#include "world/followWayPoint.h"

namespace ovalune {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBaby = "/3DScene/Levels/Level24Items/Baby";

class ChaseLevelTest : public test::ContentCopyHarness {
protected:
    /// Rewrites level 24's objects in the copy of the content.
    void editLevel(const std::function<void(Json& items)>& change) {
        edit("levels/level_24.json", [&](Json& doc) { change(doc["objects"][0]); });
    }
    static Json& child(Json& parent, const std::string& name) {
        for (Json& c : parent["children"])
            if (c.value("name", "") == name) return c;
        ADD_FAILURE() << "no child " << name;
        static Json none;
        return none;
    }

    /// Starts level 24 (its tutorial seen) and runs its first frame.
    void play() {
        start();
        loadLevel(24);
    }

    static bool on(const std::string& path) {
        GameObject* o = GameObject::find(path);
        return o && o->activeInHierarchy();
    }
    static followWayPoint* baby() {
        GameObject* b = GameObject::find(kBaby);
        return b ? b->getComponent<followWayPoint>() : nullptr;
    }
    static Json field(const std::string& name) { return fieldsToJson(*baby())[name]; }
    long countLog(const std::string& prefix) const {
        return std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

};

// The baby's frames per route are the same at any frame rate; the clock's seconds are not, so the
// route is short enough for the slower one too.
class ChaseLevelRateTest : public ChaseLevelTest, public ::testing::WithParamInterface<double> {};

TEST_P(ChaseLevelRateTest, AMotherWhoStandsStillLosesTheBabyAlongARouteClearOfEverySolid) {
    const double dt = GetParam();
    play();
    followWayPoint* b = baby();
    ASSERT_TRUE(b);
    EXPECT_EQ(field("waypoints").size(), 12u);
    Collider* own = b->getComponent<Collider>();
    Animator* anim = b->getComponent<Animator>();
    ASSERT_TRUE(own && anim);
    EXPECT_EQ(anim->currentStateName(), "Crawl");

    int crawled = 0;
    glm::vec3 last = b->transform().position();
    for (; !b->complete() && crawled < 120 * 60; ++crawled) {
        frames(1, dt);
        Transform& t = b->transform();
        // The body's footprint, from just above the floor to its back.
        for (Collider* c : Physics::overlapBox(t.position() + glm::vec3(0, 0.33f, 0), {0.24f, 0.26f, 0.45f}, t.rotation(),
                                               Physics::AllLayers, false))
            if (c != own) ADD_FAILURE() << "the baby crawls into " << c->transform().path() << " at frame " << crawled;
        EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);
        EXPECT_LE(glm::distance(t.position(), last), 0.0201f);
        last = t.position();
        if (crawled > 70 && crawled % 60 == 0) {
            ASSERT_TRUE(on("/3DScene/Mother/Arrow"));
            EXPECT_EQ(fieldsToJson(*Arrow::ins.get())["lookAtObject"], kBaby);
        }
    }
    ASSERT_TRUE(b->complete()) << "the baby never reached its last waypoint";
    EXPECT_EQ(anim->currentStateName(), "CrawlIdle");
    // Out of the garden gate, on the pavement by the kerb.
    EXPECT_GT(b->transform().position().z, 13.5f);
    EXPECT_NEAR(b->transform().position().x, -13.1f, 0.3f);
    // About 31 s of crawling at 60 frames a second, whatever the frame rate.
    EXPECT_NEAR(crawled, 1890, 30);
    EXPECT_GT(GamePlay::instance->remainingTime(), 0) << "the clock ran out first";

    runFor(2.1, dt);
    EXPECT_TRUE(on("/Canvas/pnlFailed"));
    EXPECT_FALSE(on("/Canvas/WinWatchVideo"));
    EXPECT_EQ(countLog("Level Fail"), 1);
    EXPECT_EQ(countLog("followWayPoint:"), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ChaseLevelRateTest, ::testing::Values(1.0 / 60, 1.0 / 30));

TEST_F(ChaseLevelTest, AMotherWhoWalksStraightAfterTheBabyCatchesItInTheHouse) {
    play();
    runFor(1.2);
    ASSERT_FALSE(GamePlay::instance->timeStop) << "the level did not start";
    GameObject* mother = GameObject::find("/3DScene/Mother");
    followWayPoint* b = baby();
    ASSERT_TRUE(mother && b);
    // The camera looks along +z without turning, so the stick's axes are the world's x and z.
    int steps = 0;
    for (; !b->complete() && steps < 20 * 60; ++steps) {
        glm::vec3 d = b->transform().position() - mother->transform().position();
        glm::vec2 axes = glm::normalize(glm::vec2(d.x, d.z));
        VirtualInput::setAxis("Horizontal", axes.x);
        VirtualInput::setAxis("Vertical", axes.y);
        frames(1);
    }
    VirtualInput::setAxis("Horizontal", 0);
    VirtualInput::setAxis("Vertical", 0);
    ASSERT_TRUE(b->complete());
    EXPECT_EQ(b->getComponent<Animator>()->currentStateName(), "CrawlIdle");
    EXPECT_LT(steps, 5 * 60) << "a few seconds of walking";
    EXPECT_LE(b->waypointIndex(), 2) << "before it has turned for the garden door";
    EXPECT_FALSE(on("/3DScene/Mother/Arrow"));

    runFor(4.6);
    EXPECT_TRUE(on("/Canvas/pnlLevelUp"));
    runFor(30);
    EXPECT_FALSE(on("/Canvas/pnlFailed"));
    EXPECT_EQ(countLog("Level Fail"), 0);
}

struct BadRoute {
    const char* name;
    std::function<void(Json& items)> change;
    const char* line;  // the one log line
    bool fails;        // the baby gets away at once, or the level times out
};

TEST_F(ChaseLevelTest, ARouteMissingOrOnlyItsStartIsOneLogLineAndTheLevelEndsAsUsual) {
    const BadRoute cases[] = {
        {"no spawnPoints",
         [](Json& items) {
             for (Json& c : child(items, "Baby")["components"])
                 if (c["type"] == "followWayPoint") c["fields"].erase("spawnPoints");
         },
         "followWayPoint: 'Baby' has no waypoints (spawnPoints is not set): the baby stays put", false},
        {"a route without children", [](Json& items) { child(items, "Route").erase("children"); },
         "followWayPoint: the route of 'Baby' is 'Route' alone (it has no children): the baby is at its end at once",
         true},
    };
    for (const BadRoute& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(fs::path(OVALUNE_CONTENT_DIR) / "levels/level_24.json", content_ / "levels/level_24.json",
                      fs::copy_options::overwrite_existing);
        editLevel(c.change);
        play();
        runFor(3);
        EXPECT_EQ(countLog("followWayPoint:"), 1);
        EXPECT_TRUE(logged(c.line)) << lastLog();
        // At most the one step of its first frame from where it starts.
        EXPECT_LT(glm::distance(baby()->transform().position(), glm::vec3(-0.3f, 0, 5.6f)), 0.021f);
        if (c.fails) {
            EXPECT_TRUE(on("/Canvas/pnlFailed"));
            EXPECT_EQ(countLog("Level Fail"), 1);
        } else {
            for (int i = 0; i < 200 * 60 && !on("/Canvas/WinWatchVideo"); ++i) frames(1);
            EXPECT_TRUE(on("/Canvas/WinWatchVideo")) << "the clock runs out as in any unfinished level";
            EXPECT_FALSE(on("/Canvas/pnlFailed"));
        }
        Log::clear();
    }
}

}  // namespace
}  // namespace ovalune
