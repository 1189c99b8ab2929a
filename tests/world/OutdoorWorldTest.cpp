// OutdoorWorldTest: the world outside the house in the game scene: a mower cuts the lawn's tufts
// and nothing else, and the animals, swings and school bus stand still until a level starts
// them, then move the part of them that shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "chores/GrassCutter.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class OutdoorWorldTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    /// Level 19 (the fire, indoors): a 3D level whose own objects leave the outside alone.
    void SetUp() override {
        EngineHarness::SetUp();
        loadLevel(19);
    }

    /// Objects in `t`'s hierarchy, `t` included.
    static std::size_t count(const Transform& t) {
        std::size_t n = 1;
        for (const Transform* c : t.children()) n += count(*c);
        return n;
    }

    /// The object at `path` below /3DScene, active or not.
    static GameObject* part(const std::string& path) {
        GameObject* world = GameObject::find("/3DScene");
        Transform* t = world ? world->transform().find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
};

TEST_F(OutdoorWorldTest, AMowerCutsEveryTuftOfTheLawnAndNothingElse) {
    GameObject* lawn = part("Garden/Lawn");
    ASSERT_TRUE(lawn);
    std::vector<Ref<GameObject>> tufts;
    for (Transform* t : lawn->transform().children()) {
        SCOPED_TRACE(t->gameObject().name());
        EXPECT_EQ(t->gameObject().tag(), "Booti");
        auto* box = t->gameObject().getComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(static_cast<bool>(box->isTrigger)) << "the mower drives through them";
        ASSERT_TRUE(t->gameObject().getComponent<MeshFilter>());
        EXPECT_TRUE(t->gameObject().getComponent<MeshFilter>()->sharedMesh);
        tufts.emplace_back(&t->gameObject());
    }
    ASSERT_GE(tufts.size(), 15u);
    std::size_t gardenParts = count(part("Garden")->transform());

    // A mower's blade: a kinematic trigger the size of the mower, driven from tuft to tuft.
    GameObject& mower = GameObject::create("TestMower");
    mower.addComponent<Rigidbody>().isKinematic = true;
    BoxCollider& blade = mower.addComponent<BoxCollider>();
    blade.center = glm::vec3(0, 0.25f, 0);
    blade.size = glm::vec3(0.55f, 0.3f, 0.7f);
    blade.isTrigger = true;
    mower.addComponent<GrassCutter>();
    mower.transform().setPosition({-12, 0, 0.5f});  // on the grass below the lawn, clear of it
    frames(2);
    for (const Ref<GameObject>& t : tufts) {
        if (!t) continue;
        mower.getComponent<Rigidbody>()->movePosition(t->transform().position());
        frames(2);
    }
    frames(2);
    for (const Ref<GameObject>& t : tufts) EXPECT_FALSE(t) << "a tuft was left standing";
    EXPECT_EQ(fieldsToJson(*mower.getComponent<GrassCutter>())["count"], static_cast<int>(tufts.size()));
    EXPECT_EQ(count(part("Garden")->transform()), gardenParts - tufts.size()) << "only tufts are cut";
}

struct Mover {
    const char* path;    // below /3DScene
    const char* shown;   // the part that moves, below `path`
    std::function<void(GameObject&)> start;  // what a level does to start it
    float turns;         // degrees the part turns at least, at some moment
    float travels;       // metres the part travels at least
};

TEST_F(OutdoorWorldTest, AnimalsSwingsAndTheBusRestUntilALevelStartsThem) {
    auto eat = [](GameObject& g) { g.getComponent<Animator>()->setBool("isEat", true); };
    auto play = [](const char* clip) {
        return [clip](GameObject& g) { EXPECT_TRUE(g.getComponent<Animation>()->play(clip)) << clip; };
    };
    auto enable = [](GameObject& g) { g.getComponent<Animator>()->setEnabled(true); };
    const Mover movers[] = {
        {"Garden/ChickenRun/Chickens/Chicken1", "Body", eat, 20, 0},
        {"Garden/ChickenRun/Chickens/Chicken2", "Body", eat, 20, 0},
        {"Garden/ChickenRun/Chickens/Chicken3", "Body", eat, 20, 0},
        {"Garden/ChickenRun/Chickens/Chicken4", "Body", eat, 20, 0},
        {"Garden/ChickenRun/Chickens/Chicken5", "Body", eat, 20, 0},
        {"Garden/Dog", "Body", play("flighty"), 0, 12},
        {"Garden/Cat", "Body", play("idle_eat"), 10, 0},
        {"Park/SwingSet/Swing1", "Kid1", enable, 20, 0.5f},  // the child rides the seat
        {"Park/SwingSet/Swing2", "Kid2", enable, 20, 0.5f},
        {"Street/SchoolBus", "Body", enable, 0, 20},
    };
    struct Track {
        Transform* t;
        glm::quat rot0;
        glm::vec3 pos0;
        float turned = 0, travelled = 0;
    };
    std::vector<Track> tracks;
    for (const Mover& m : movers) {
        GameObject* g = part(m.path);
        ASSERT_TRUE(g) << m.path;
        Transform* shown = *m.shown ? g->transform().find(m.shown) : &g->transform();
        ASSERT_TRUE(shown) << m.path << "/" << m.shown;
        tracks.push_back({shown, shown->rotation(), shown->position()});
    }
    auto follow = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            for (Track& k : tracks) {
                float angle = glm::degrees(glm::angle(glm::inverse(k.rot0) * k.t->rotation()));
                k.turned = std::max(k.turned, std::min(angle, 360 - angle));
                k.travelled = std::max(k.travelled, glm::distance(k.pos0, k.t->position()));
            }
        }
    };

    follow(2);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        EXPECT_LT(tracks[i].turned, 0.01f) << movers[i].path << " moved before a level started it";
        EXPECT_LT(tracks[i].travelled, 1e-4f) << movers[i].path << " moved before a level started it";
    }
    for (const Mover& m : movers) m.start(*part(m.path));
    follow(6.5);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(movers[i].path);
        EXPECT_GE(tracks[i].turned, movers[i].turns);
        EXPECT_GE(tracks[i].travelled, movers[i].travels);
    }
    // The dog ends up out of the garden, through its gate; the bus is gone.
    EXPECT_GT(part("Garden/Dog/Body")->transform().position().z, 12.4f);
    EXPECT_FALSE(part("Street/SchoolBus/Body")->activeInHierarchy());
}

TEST_F(OutdoorWorldTest, TheChildrenOutsideWaitSwitchedOffForTheirLevels) {
    for (const char* path : {"Street/BusStop/SchoolKids/Girl", "Street/BusStop/SchoolKids/Boy",
                             "Park/SwingSet/Swing1/Kid1", "Park/SwingSet/Swing2/Kid2"}) {
        GameObject* kid = part(path);
        ASSERT_TRUE(kid) << path;
        EXPECT_FALSE(kid->activeSelf()) << path;
        ASSERT_TRUE(kid->getComponent<MeshFilter>()) << path;
        EXPECT_TRUE(kid->getComponent<MeshFilter>()->sharedMesh) << path;
    }
}

}  // namespace
}  // namespace ovalune
