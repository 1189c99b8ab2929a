// CharacterControllerTest: the character walks through trigger volumes (enter, stay, exit on both
// sides), is stopped by walls and slides along them, stands on the ground, walks off ledges,
// climbs steps and walkable slopes only, and steps out of what moves into it.
#include <gtest/gtest.h>

#include <cmath>

#include "Probe3D.h"
#include "engine/physics/SphereCollider.h"

namespace ovalune {
namespace {

using test::Heard3D;
using test::Probe3D;

constexpr float kStandY = 1.08f;  // centre height on a floor at 0: half height 1 plus the skin
constexpr float kReach = 0.58f;   // centre to a wall it stands against: radius plus the skin

/// Walks at `speed` every frame, as the package's controller does with its movement inputs.
class Walker : public Behaviour {
    OVALUNE_COMPONENT(Walker)

public:
    glm::vec3 speed{0};
    void Update() override { getComponent<CharacterController>()->SimpleMove(speed); }
};

class CharacterFixture : public test::Physics3DFixture {
protected:
    CharacterController& walker(glm::vec3 feet, glm::vec3 speed) {
        CharacterController& cc = character(feet);
        cc.gameObject().addComponent<Walker>().speed = speed;
        return cc;
    }
    glm::vec3 at(const CharacterController& cc) const { return cc.transform().position(); }
};

TEST_F(CharacterFixture, WalksIntoATriggerVolumeGetsEnterAndStayAndExitWhenLeavingOnBothSides) {
    floor();
    GameObject& spot = box("ActionSpot", {3, 1, 0}, {2, 2, 2}, true);
    spot.setTag("Action");
    CharacterController& cc = walker({0, 0, 0}, {0, 0, 0});
    runFor(0.5);
    ASSERT_TRUE(cc.isGrounded());
    EXPECT_EQ(Probe3D::count("TriggerEnter", "Mother"), 0);

    cc.getComponent<Walker>()->speed = {2, 0, 0};
    runFor(1.5);  // now at x = 3, in the middle of the spot
    EXPECT_EQ(Probe3D::count("TriggerEnter", "Mother"), 1);
    EXPECT_EQ(Probe3D::count("TriggerEnter", "ActionSpot"), 1);
    EXPECT_EQ(Probe3D::of("TriggerEnter", "Mother")[0].other, "ActionSpot");
    EXPECT_EQ(Probe3D::of("TriggerEnter", "ActionSpot")[0].other, "Mother");
    EXPECT_GE(Probe3D::count("TriggerStay", "Mother"), 20);
    EXPECT_EQ(Probe3D::count("TriggerExit", "Mother"), 0);

    runFor(2);  // through and out of it: triggers do not block
    EXPECT_NEAR(at(cc).x, 7, 0.1f);
    EXPECT_NEAR(at(cc).y, kStandY, 0.01f);
    for (const char* self : {"Mother", "ActionSpot"}) {
        ASSERT_EQ(Probe3D::count("TriggerExit", self), 1) << self;
        Heard3D enter = Probe3D::of("TriggerEnter", self)[0], exit = Probe3D::of("TriggerExit", self)[0];
        auto stays = Probe3D::of("TriggerStay", self);
        int steps = static_cast<int>(std::lround((exit.fixedTime - enter.fixedTime) / Time::fixedDeltaTime()));
        EXPECT_EQ(static_cast<int>(stays.size()), steps - 1) << self << ": a stay on every step in between";
        for (const Heard3D& s : stays) EXPECT_TRUE(s.fixedTime > enter.fixedTime && s.fixedTime < exit.fixedTime);
        // In contact from x = 2 - 0.58 to 4 + 0.58 at 2 units/s.
        EXPECT_NEAR(steps * Time::fixedDeltaTime(), 3.16f / 2, 0.05f) << self;
    }
    EXPECT_EQ(Probe3D::count("CollisionEnter", "Mother"), 0);
}

struct WallCase {
    const char* what;
    glm::vec3 direction;  // per move, 0.1 units along it
    bool touches;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.what; }

class WallTest : public CharacterFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, StopsAtTheWallAndSlidesAlongIt) {
    const WallCase& c = GetParam();
    floor();
    box("Wall", {2.5f, 1, 0}, {1, 2, 20});  // its face at x = 2
    CharacterController& cc = character({0, 0, 0});
    frames(1);
    glm::vec3 step = glm::normalize(c.direction) * 0.1f;
    CollisionFlags last = CollisionFlags::None;
    float lastX = 0;
    for (int i = 0; i < 60; ++i) {
        last = cc.Move(step + glm::vec3(0, -0.05f, 0));  // with a little gravity, as the game moves it
        lastX = at(cc).x;
        ASSERT_LE(lastX, 2 - kReach + 1e-4f) << c.what << ": inside the skin at move " << i;
    }
    glm::vec3 p = at(cc);
    EXPECT_NEAR(p.z, step.z * 60, 0.01f) << c.what << ": the sideways part is kept";
    EXPECT_NEAR(p.y, kStandY, 0.01f) << c.what;
    EXPECT_TRUE(cc.isGrounded()) << c.what;
    if (c.touches) {
        EXPECT_NEAR(p.x, 2 - kReach, 0.01f) << c.what;
        EXPECT_TRUE(any(last & CollisionFlags::Sides)) << c.what;
        auto hits = Probe3D::of("ControllerHit", "Mother");
        auto wall = std::find_if(hits.begin(), hits.end(), [](const Heard3D& h) { return h.other == "Wall"; });
        ASSERT_NE(wall, hits.end()) << c.what;
        EXPECT_NEAR(wall->normal.x, -1, 1e-3) << c.what;
    } else {
        EXPECT_NEAR(p.x, step.x * 60, 0.01f) << c.what;
        EXPECT_FALSE(any(last & CollisionFlags::Sides)) << c.what;
        for (const Heard3D& h : Probe3D::of("ControllerHit", "Mother")) EXPECT_NE(h.other, "Wall") << c.what;
    }
    EXPECT_TRUE(any(last & CollisionFlags::Below)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WallTest,
                         ::testing::Values(WallCase{"head on", {1, 0, 0}, true},
                                           WallCase{"diagonal", {1, 0, 1}, true},
                                           WallCase{"glancing", {1, 0, 3}, true},
                                           WallCase{"backwards along it", {1, 0, -1}, true},
                                           WallCase{"away from it", {-1, 0, 1}, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CharacterFixture, StandsOnTheGroundWalksOffALedgeAndFalls) {
    box("Ledge", {0, -0.5f, 0}, {10, 1, 10});  // ends at x = 5
    CharacterController& cc = walker({0, 0.5f, 0}, {0, 0, 0});  // dropped from a little above
    runFor(0.5);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(at(cc).y, kStandY, 0.005f);
    EXPECT_NEAR(glm::length(cc.velocity()), 0, 0.05f);

    cc.getComponent<Walker>()->speed = {3, 0, 0};
    runFor(0.5);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.velocity().x, 3, 0.05f);
    EXPECT_NEAR(cc.velocity().y, 0, 0.05f);
    EXPECT_NEAR(at(cc).y, kStandY, 0.005f);
    EXPECT_EQ(Probe3D::of("ControllerHit", "Mother").back().other, "Ledge");

    runFor(2);  // past x = 5 + 0.58 after 1.4 s: over the edge
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(at(cc).y, 0);
    EXPECT_LT(cc.velocity().y, -3);
}

struct StepCase {
    const char* what;
    float height;  // of the ledge in its way
    bool climbs;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class StepTest : public CharacterFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsLedgesUpToTheStepOffset) {
    const StepCase& c = GetParam();
    floor();
    box("Step", {4, c.height / 2, 0}, {4, c.height, 10});  // its face at x = 2
    CharacterController& cc = walker({0, 0, 0}, {0, 0, 0});
    runFor(0.2);
    cc.getComponent<Walker>()->speed = {2, 0, 0};
    runFor(2);
    if (c.climbs) {
        EXPECT_NEAR(at(cc).x, 4, 0.2f) << c.what;
        EXPECT_NEAR(at(cc).y, kStandY + c.height, 0.01f) << c.what;
    } else {
        EXPECT_NEAR(at(cc).x, 2 - kReach, 0.01f) << c.what;
        EXPECT_NEAR(at(cc).y, kStandY, 0.01f) << c.what;
    }
    EXPECT_TRUE(cc.isGrounded()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, StepTest,
                         ::testing::Values(StepCase{"low step", 0.2f, true}, StepCase{"at the offset", 0.29f, true},
                                           StepCase{"too high", 0.6f, false}, StepCase{"a wall", 2, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct SlopeCase {
    float degrees;
    bool climbs;
};

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }

class SlopeTest : public CharacterFixture, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalksUpSlopesWithinTheLimitOnly) {
    const SlopeCase& c = GetParam();
    floor();
    // A ramp whose top face starts on the floor at x = 2 and rises along +x.
    glm::quat tilt = Mathf::angleAxis(c.degrees, {0, 0, 1});
    glm::vec3 foot(2, 0, 0);
    GameObject& ramp = box("Ramp", foot - tilt * glm::vec3(-5, 0.1f, 0), {10, 0.2f, 6});
    ramp.transform().setRotation(tilt);
    CharacterController& cc = walker({0, 0, 0}, {0, 0, 0});
    runFor(0.2);
    cc.getComponent<Walker>()->speed = {2, 0, 0};
    runFor(3);
    glm::vec3 p = at(cc);
    if (c.climbs) {
        EXPECT_GT(p.x, 4) << c.degrees;
        // Standing on the ramp: its centre is the skin and radius away from the surface.
        float surface = (p.x - foot.x) * std::tan(c.degrees * Mathf::Deg2Rad);
        EXPECT_GT(p.y, kStandY + surface - 0.3f) << c.degrees;
        EXPECT_TRUE(cc.isGrounded()) << c.degrees;
    } else {
        EXPECT_LT(p.x, foot.x) << c.degrees;
        EXPECT_LT(p.y, kStandY + 0.05f) << c.degrees;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeTest, ::testing::Values(SlopeCase{20, true}, SlopeCase{35, true}, SlopeCase{60, false}),
                         [](const auto& info) { return "deg" + std::to_string(static_cast<int>(info.param.degrees)); });

TEST_F(CharacterFixture, HitsTheCeilingAboveAndStepsOutOfWhatMovesIntoIt) {
    floor();
    box("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});  // underside at 2.4
    CharacterController& cc = character({0, 0, 0});
    cc.Move({0, -0.1f, 0});
    CollisionFlags f = cc.Move({0, 1, 0});
    EXPECT_TRUE(any(f & CollisionFlags::Above));
    EXPECT_NEAR(at(cc).y, 2.4f - kStandY, 0.01f);

    // A door swings into the standing character: the next move pushes it clear.
    cc.Move({0, -2, 0});
    GameObject& door = box("Door", {0.8f, 1, 0}, {1, 2, 4});  // its face at x = 0.3
    cc.Move({0, -0.01f, 0});
    EXPECT_NEAR(at(cc).x, 0.3f - kReach, 0.01f);
    EXPECT_NEAR(at(cc).y, kStandY, 0.01f);
    destroy(door);

    // What it carries (colliders below its own object) never blocks it.
    GameObject& item = GameObject::create("Basket");
    item.transform().setParent(&cc.transform(), false);
    item.transform().setLocalPosition({0.6f, 0, 0});
    item.addComponent<SphereCollider>().radius = 0.3f;
    frames(1);
    cc.Move({1, -0.01f, 0});
    EXPECT_NEAR(at(cc).x, 0.3f - kReach + 1, 0.01f);
}

TEST_F(CharacterFixture, DisabledControllerDoesNotMove) {
    floor();
    CharacterController& cc = character({0, 0, 0});
    cc.setEnabled(false);
    glm::vec3 before = at(cc);
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(at(cc), before);
    EXPECT_FALSE(Physics::raycast(Ray({0, 5, 0}, {0, -1, 0}), 3.5f));  // nor is it in the world
}

}  // namespace
}  // namespace ovalune
