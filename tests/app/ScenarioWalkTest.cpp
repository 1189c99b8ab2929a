// ScenarioWalkTest: `walk to` steering the character with its movement axes round solid colliders
// (an L-shaped wall, boxes, a wall that slides into the way while she walks), to the ground beside
// a target inside a solid, and failing at once for a target no way leads to, or at its timeout;
// and the game scene's house: round its furniture, out through its garden door or its front door
// once that is open.
#include <gtest/gtest.h>

#include "app/ScenarioInput.h"
#include "engine/anim/Animator.h"
#include "engine/io/SettingsStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

/// Moves its object to `to` once `at` seconds of game time have passed: a wall sliding into the
/// way of a walk already under way.
class WalkTestSlider : public Behaviour {
    OVALUNE_COMPONENT(WalkTestSlider)
  public:
    float at = 0;
    glm::vec3 to{0};
    void fields(Fields& f) override {
        f("at", at);
        f("to", to);
    }
    void Update() override {
        if (Time::time() >= at) transform().setPosition(to);
    }
};

struct Box {
    glm::vec3 centre, size;
};

class ScenarioWalkTest : public test::EngineHarness {
  protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("House", [] {});
        solid("Floor", {0, -0.5f, 0}, {60, 1, 60});
        mother = &GameObject::create("Mother");
        mother->transform().setPosition({0, 1.08f, 0});
        auto& cc = mother->addComponent<CharacterController>();
        cc.center = {0, 0.9f, 0};
        cc.radius = 0.3f;
        cc.height = 1.8f;
        mother->addComponent<MovementInput>();
        mother->addComponent<ThirdPersonMovement>();
        // A camera looking along +x: "forward" on the stick is +x, so walking to +z needs
        // the horizontal axis turned the camera's way.
        GameObject& cam = GameObject::create("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        cam.transform().setPosition({-8, 6, 0});
        cam.transform().lookAt({0, 0, 0});
    }

    GameObject& solid(const std::string& name, glm::vec3 centre, glm::vec3 size) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition(centre);
        g.addComponent<BoxCollider>().size = size;
        return g;
    }
    GameObject& spot(const std::string& name, glm::vec3 at) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition(at);
        return g;
    }
    glm::vec2 ground() const {
        glm::vec3 p = mother->transform().position();
        return {p.x, p.z};
    }
    float groundDistance(const GameObject& g) const {
        glm::vec3 d = g.transform().position() - mother->transform().position();
        return glm::length(glm::vec2(d.x, d.z));
    }
    void expectAtRest() {
        EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0);
        EXPECT_EQ(VirtualInput::getAxis("Vertical"), 0);
    }

    GameObject* mother = nullptr;
    ScenarioInput input{[this] { frames(1); }, kDt};
    std::string error;
};

TEST_F(ScenarioWalkTest, WalksRoundWhatStandsBetweenAndLetsGoOfTheAxes) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        glm::vec3 target;
        double minSeconds, maxSeconds;  // 2.5 m/s: the way round, not straight through
    };
    const Case cases[] = {
        // An L: across the way and down its right end to where she starts, so only the left end
        // leads round (about 12 m; 8.2 m straight).
        {"L-shaped wall", {{{0.5f, 1, 4}, {7, 2, 0.4f}}, {{4, 1, 2}, {0.4f, 2, 4.4f}}}, {2, 0, 8}, 4.4, 7.0},
        // A wall across, a crate and a table near the target (about 11 m; 8 m straight).
        {"wall and furniture",
         {{{0, 1, 4}, {7, 2, 0.5f}}, {{-4, 0.5f, 7}, {1, 1, 1}}, {{3, 0.5f, 9}, {2, 1, 1}}},
         {0, 0, 8},
         3.6,
         6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mother->transform().setPosition({0, 1.08f, 0});
        std::vector<GameObject*> made;
        for (const Box& b : c.boxes) made.push_back(&solid("Wall", b.centre, b.size));
        GameObject& target = spot("Target", c.target);
        frames(2);

        double start = Time::timeAsDouble();
        ASSERT_TRUE(input.walkTo("Target", ScenarioInput::kWalkSeconds, error)) << error;
        double took = Time::timeAsDouble() - start;
        EXPECT_GT(took, c.minSeconds);
        EXPECT_LT(took, c.maxSeconds);
        EXPECT_LE(groundDistance(target), ScenarioInput::kArriveRadius);
        expectAtRest();
        glm::vec3 at = mother->transform().position();
        frames(30);
        EXPECT_NEAR(glm::distance(mother->transform().position(), at), 0, 1e-3f) << "stands still afterwards";

        for (GameObject* g : made) destroy(*g);
        destroy(target);
        frames(1);
    }
}

TEST_F(ScenarioWalkTest, ATargetInsideASolidIsReachedOnTheFreeGroundBesideIt) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        const char* target;  // "Table" is the solid itself
        glm::vec3 spotAt;
        glm::vec2 standLow, standHigh;  // where she stands, on the ground plane
    };
    const Case cases[] = {
        // A spot on a table: in front of its near edge (z 5.5), her body's width off it.
        {"spot on a table", {{{0, 0.4f, 6}, {2, 0.8f, 1}}}, "Spot", {0, 0.8f, 6}, {-0.4f, 4.8f}, {0.4f, 5.25f}},
        // The table itself as the target: the same.
        {"the table", {{{0, 0.4f, 6}, {2, 0.8f, 1}}}, "Table", {0, 0, 0}, {-0.4f, 4.8f}, {0.4f, 5.25f}},
        // A shelf against a long wall: the ground behind the wall is nearer the spot, but she
        // cannot get there; the front of the shelf is where she stops.
        {"shelf against a wall",
         {{{0, 0.5f, 4.6f}, {1, 1, 0.4f}}, {{0, 1, 4.85f}, {40, 2, 0.1f}}},
         "Spot",
         {0, 0.5f, 4.75f},
         {-0.5f, 3.6f},
         {0.5f, 4.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mother->transform().setPosition({0, 1.08f, 0});
        std::vector<GameObject*> made;
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            made.push_back(&solid(i == 0 ? "Table" : "Wall", c.boxes[i].centre, c.boxes[i].size));
        made.push_back(&spot("Spot", c.spotAt));
        frames(2);

        ASSERT_TRUE(input.walkTo(c.target, 10, error)) << error;
        glm::vec2 at = ground();
        EXPECT_GE(at.x, c.standLow.x);
        EXPECT_GE(at.y, c.standLow.y);
        EXPECT_LE(at.x, c.standHigh.x);
        EXPECT_LE(at.y, c.standHigh.y);
        expectAtRest();

        for (GameObject* g : made) destroy(*g);
        frames(1);
    }
}

TEST_F(ScenarioWalkTest, ReplansWhenAWallSlidesIntoTheWay) {
    GameObject& target = spot("Target", {0, 0, 10});
    // Far off at first; across the straight way once she is on it.
    GameObject& gate = solid("Gate", {30, 1, 30}, {5, 2, 0.4f});
    auto& slider = gate.addComponent<WalkTestSlider>();
    slider.at = Time::time() + 1.0f;
    slider.to = {0, 1, 5};
    frames(2);

    ASSERT_TRUE(input.walkTo("Target", 20, error)) << error;
    EXPECT_LE(groundDistance(target), ScenarioInput::kArriveRadius);
    EXPECT_NEAR(gate.transform().position().z, 5, 1e-4f);
}

TEST_F(ScenarioWalkTest, AnUnreachableTargetFailsAtOnceNamingIt) {
    // A closed pen round the first target; a block filling a second pen round the other.
    for (float s : {-1.0f, 1.0f}) {
        solid("PenX", {10 + 2 * s, 1, 0}, {0.5f, 2, 4.5f});
        solid("PenZ", {10, 1, 2 * s}, {4.5f, 2, 0.5f});
        solid("PenX", {-10 + 2 * s, 1, 0}, {0.5f, 2, 4.5f});
        solid("PenZ", {-10, 1, 2 * s}, {4.5f, 2, 0.5f});
    }
    solid("Block", {-10, 0.5f, 0}, {3, 1, 3});
    spot("Inside", {10, 0, 0});
    spot("InBlock", {-10, 0.5f, 0});
    frames(1);

    struct Case {
        const char* target;
        const char* error;
    };
    const Case cases[] = {
        {"Inside",
         "/Mother cannot reach /Inside: no way around the solid colliders from (0.00, 0.00) to (10.00, 0.00)"},
        {"InBlock",
         "/Mother cannot reach /InBlock: no way around the solid colliders from (0.00, 0.00) to (-10.00, 0.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        double start = Time::timeAsDouble();
        EXPECT_FALSE(input.walkTo(c.target, 5, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Time::timeAsDouble(), start) << "no frame walked";
        expectAtRest();
    }
}

TEST_F(ScenarioWalkTest, TimesOutWhereItStandsAndRefusesWhatItCannotWalk) {
    GameObject& far = spot("Far", {0, 0, 20});
    frames(1);
    double start = Time::timeAsDouble();
    EXPECT_FALSE(input.walkTo("Far", 2, error));
    EXPECT_NEAR(Time::timeAsDouble() - start, 2, 0.05);
    EXPECT_NE(error.find("/Mother did not reach /Far within 2.00 s: it stands "), std::string::npos) << error;
    EXPECT_GT(groundDistance(far), 14.0f);
    expectAtRest();

    EXPECT_FALSE(input.walkTo("Nowhere", 5, error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
    mother->getComponent<ThirdPersonMovement>()->setEnabled(false);
    EXPECT_FALSE(input.walkTo("Far", 5, error));
    EXPECT_EQ(error, "there is no player character (an active ThirdPersonMovement with a MovementInput)");
}

// ---------------------------------------------------------------- the game scene's house

class HouseWalkTest : public test::EngineHarness {
  protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    void SetUp() override {
        EngineHarness::SetUp();
        SettingsStore::current().setInt("Policy", 2);
        SettingsStore::current().setInt("Tutorial", 1);
        SettingsStore::current().setInt("CurrentLevel", 19);
        loadAndStart("Game");
        runFor(1.5);  // the controls are on
        mother = GameObject::find("/3DScene/Mother");
        ASSERT_TRUE(mother);
    }
    /// Seconds of game time the walk took; fails the test when it did not arrive.
    double walk(const std::string& path) {
        double start = Time::timeAsDouble();
        EXPECT_TRUE(input.walkTo(path, 40, error)) << error;
        return Time::timeAsDouble() - start;
    }
    glm::vec3 at() const { return mother->transform().position(); }

    GameObject* mother = nullptr;
    ScenarioInput input{[this] { frames(1); }, kDt};
    std::string error;
};

TEST_F(HouseWalkTest, SheWalksRoundTheFurnitureAndLeavesByAnOpenDoor) {
    // From the living room round the sofa and the table to the fridge, and beside the bed.
    walk("/3DScene/Kitchen/Fridge");
    EXPECT_NEAR(at().x, -5.45f, 0.4f);
    EXPECT_LT(at().z, 6.25f - 0.3f) << "in front of the fridge, not in it";
    walk("/3DScene/Bedroom/Bed");
    EXPECT_GT(at().x, 2.0f) << "inside the bedroom";
    EXPECT_LT(at().x, 3.5f) << "beside the bed";

    // The front yard: with the front door shut the way is the garden door and round the house.
    GameObject& yard = GameObject::create("FrontYard");
    yard.transform().setPosition({0, 0, 9});
    double roundTheHouse = walk("FrontYard");
    mother->transform().setPosition({0, 0.1f, 3});
    frames(2);

    // Opened inwards, the door turns about its hinge and lets her straight out.
    GameObject* door = GameObject::find("/3DScene/House/Door");
    ASSERT_TRUE(door);
    door->getComponent<Animator>()->play("DoorOpen");
    runFor(1.5);
    EXPECT_NEAR(door->transform().localPosition().x, -0.6f, 0.01f);
    EXPECT_NEAR(door->transform().localPosition().z, 6.5f, 0.01f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(door->transform().localRotation()).y), 90, 0.5f);
    double throughTheDoor = walk("FrontYard");
    EXPECT_LT(throughTheDoor, 3.5);
    EXPECT_GT(roundTheHouse, throughTheDoor + 3);

    // The fridge opens: its door swings out and shows the inside.
    GameObject* fridge = GameObject::find("/3DScene/Kitchen/Fridge");
    ASSERT_TRUE(fridge);
    fridge->getComponent<Animator>()->play("OpenFridge");
    runFor(1);
    Transform* leaf = fridge->transform().find("FridgeHinge/FridgeDoor");
    Transform* inside = fridge->transform().find("FridgeInside");
    ASSERT_TRUE(leaf && inside);
    EXPECT_TRUE(leaf->gameObject().activeInHierarchy());
    EXPECT_TRUE(inside->gameObject().activeInHierarchy());
    EXPECT_LT(leaf->position().z, 6.6f - 0.6f) << "swung out towards the room";
}

}  // namespace
}  // namespace ovalune
