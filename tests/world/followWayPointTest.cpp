// followWayPointTest: the baby's crawl, the catch, the escape, the dead zone between them and a
// route that is missing.
#include "world/followWayPoint.h"

#include <algorithm>

#include "chores/Arrow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class FollowWayPointTest : public test::EngineHarness {
protected:
    GameObject *mother = nullptr, *arrow = nullptr, *levelUp = nullptr, *failed = nullptr;
    followWayPoint* baby = nullptr;

    /// The baby at the origin, the mother `motherZ` behind it on z, a route of waypoints at `route`
    /// (the first one the parent of the rest); an empty route leaves spawnPoints unset.
    void build(float motherZ, std::vector<glm::vec3> route) {
        loadBuilt("Chase", [this, motherZ, route] {
            levelUp = &GameObject::create("pnlLevelUp");
            failed = &GameObject::create("pnlFailed");
            levelUp->setActive(false);
            failed->setActive(false);
            GamePlay& g = GameObject::create("GamePlay").addComponent<GamePlay>();
            g.levels.clear();
            g.pnlLevelUp = levelUp;
            g.pnlFailed = failed;

            arrow = &GameObject::create("Arrow");
            arrow->addComponent<Arrow>();

            mother = &GameObject::create("Mother");
            mother->setTag("Player");
            mother->transform().setPosition({0, 0, motherZ});

            GameObject& b = GameObject::create("Baby");
            baby = &b.addComponent<followWayPoint>();
            Transform* parent = nullptr;
            for (glm::vec3 p : route) {
                GameObject& w = GameObject::create("Waypoint");
                w.transform().setPosition(p);
                if (parent) {
                    w.transform().setParent(parent);
                } else {
                    parent = &w.transform();
                    baby->spawnPoints = parent;
                }
            }
        });
    }

    glm::vec3 babyPos() const { return baby->transform().position(); }
    long count(const std::string& line) const {
        return std::count(logLines().begin(), logLines().end(), line);
    }
};

TEST_F(FollowWayPointTest, CrawlsOnlyWhileTheMotherIsFarAndIsCaughtOnceWhenSheComesClose) {
    build(-10, {{0, 0, 30}, {0, 0, 40}});
    glm::vec3 before = babyPos();
    frames(10);
    // 0.02 units a frame towards the first waypoint with the creation values.
    EXPECT_NEAR(babyPos().z - before.z, 0.2f, 1e-3f);
    EXPECT_NEAR(babyPos().x, 0.0f, 1e-4f);

    // Between 4 and 5 units away: neither crawling nor caught.
    mother->transform().setPosition(babyPos() + glm::vec3(0, 0, -4.5f));
    before = babyPos();
    frames(10);
    EXPECT_EQ(babyPos(), before);
    EXPECT_FALSE(baby->complete());

    mother->transform().setPosition(babyPos() + glm::vec3(0, 0, -3));
    frames(1);
    EXPECT_TRUE(baby->complete());
    EXPECT_FALSE(arrow->activeSelf());
    runFor(5);
    EXPECT_TRUE(levelUp->activeSelf());

    // Caught: walking off again and letting the baby finish its route does not fail the level.
    mother->transform().setPosition({0, 0, -100});
    runFor(60);
    EXPECT_FALSE(failed->activeSelf());
    EXPECT_EQ(count("Level Fail"), 0);
}

TEST_F(FollowWayPointTest, ReachingTheLastWaypointFailsOnceAndCannotBeCaughtAfter) {
    // The route starts at the baby: each waypoint is reached within a few frames.
    build(-20, {{0, 0, 0.5f}, {0, 0, 1.2f}, {0, 0, 1.8f}});
    runFor(3);
    EXPECT_TRUE(baby->complete());
    // The index keeps counting past the end while the last distance stays small; harmless.
    EXPECT_GE(baby->waypointIndex(), 3);
    EXPECT_TRUE(failed->activeSelf());

    mother->transform().setPosition(babyPos());
    runFor(5);
    EXPECT_FALSE(levelUp->activeSelf());
    EXPECT_EQ(count("Level Fail"), 1);
}

TEST_F(FollowWayPointTest, WaitingInTheDeadZoneUsesUpTheRouteOneWaypointPerFrame) {
    // The last measured distance is 0 from creation: with the mother 4.5 away it never changes.
    build(-4.5f, {{0, 0, 30}, {0, 0, 40}, {0, 0, 50}});
    // The scene's start frame has run one step already.
    EXPECT_EQ(baby->waypointIndex(), 1);
    frames(1);
    EXPECT_EQ(baby->waypointIndex(), 2);
    EXPECT_FALSE(baby->complete());
    frames(1);
    EXPECT_TRUE(baby->complete());
    EXPECT_EQ(babyPos(), glm::vec3(0.0f));
    runFor(3);
    EXPECT_TRUE(failed->activeSelf());
}

TEST_F(FollowWayPointTest, AnEmptyRouteIsOneLogLineAndTheBabyStaysPut) {
    build(-20, {});
    runFor(2);
    long lines = std::count_if(logLines().begin(), logLines().end(), [](const std::string& l) {
        return l.rfind("followWayPoint:", 0) == 0;
    });
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(babyPos(), glm::vec3(0.0f));
    EXPECT_FALSE(baby->complete());
    EXPECT_FALSE(failed->activeSelf());
}

}  // namespace
}  // namespace ovalune
