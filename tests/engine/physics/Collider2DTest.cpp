// Collider2DTest: shapes as the world sees them (degenerate ones logged once and left out,
// concave and crossed outlines, placement under parents) and the Physics2D queries.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Probe2D.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace ovalune {
namespace {

using test::Probe2D;

class Collider2DTest : public test::Physics2DFixture {};

// Counts matching lines, not occurrences: the comparison gives a bool that is added as 0 or 1, so
// a line holding the text twice still counts once.
int linesWith(const std::string& part) {
    int n = 0;
    for (const std::string& l : Log::lines()) n += l.find(part) != std::string::npos;
    return n;
}

// The two functions of a case belong together: `fix` looks up by type the collider that `make`
// added and uses it without a check, so both have to name the same collider type.
struct BadShape {
    const char* name;
    std::function<void(GameObject&)> make;  // adds the degenerate collider
    std::function<void(GameObject&)> fix;   // gives it a real shape covering (0, 0)
    const char* logged;
};

class DegenerateShape : public test::Physics2DFixture, public ::testing::WithParamInterface<BadShape> {};

// The ball starts at y = 2 straight above the bad collider. Ending below -1 without a
// CollisionEnter shows that the collider has no body in the simulation, and the point query at (0,
// 0) shows that it is missing from queries too.
TEST_P(DegenerateShape, LogsOneLineTakesPartInNothingAndRecoversWhenFixed) {
    GameObject& bad = GameObject::create("Bad");
    bad.addComponent<Probe2D>();
    GetParam().make(bad);
    GameObject& ball = GameObject::create("Ball");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<Probe2D>();
    ball.addComponent<Rigidbody2D>();
    ball.addComponent<CircleCollider2D>().radius = 0.25f;
    // A full second covers many physics steps, so a message repeated on every step would push the
    // counts below above 1.
    runFor(1);

    std::string line = std::string("on '/Bad' has a degenerate shape (") + GetParam().logged + ")";
    EXPECT_EQ(linesWith(line), 1) << (Log::lines().empty() ? "" : Log::lines().back());
    // The first count pins the object and the exact reason. This looser one catches a second line
    // that gives another reason or names another object.
    EXPECT_EQ(linesWith("degenerate"), 1) << "once, not every step";
    EXPECT_LT(ball.transform().position().y, -1) << "falls through";
    EXPECT_EQ(Probe2D::count("CollisionEnter", "Ball"), 0);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);

    // No frame runs between the repair and the query, so the query itself has to pick up the
    // changed fields.
    GetParam().fix(bad);
    ASSERT_NE(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_EQ(&Physics2D::overlapPoint({0, 0})->gameObject(), &bad);
}

// The returned function keeps its own copy of the size. It runs long after this call has returned,
// when the test case is set up, so capturing the parameter by reference would leave it dangling.
const auto kBox = [](glm::vec2 size) {
    return [size](GameObject& g) { g.addComponent<BoxCollider2D>().size = size; };
};
const auto kPolygon = [](std::vector<glm::vec2> pts) {
    return [pts](GameObject& g) { g.addComponent<PolygonCollider2D>().points = pts; };
};
void fixBox(GameObject& g) { g.getComponent<BoxCollider2D>()->size = {1, 1}; }
// The triangle has to cover the origin, where the test asks. At y = 0 it spans x from -0.5 to 0.5,
// so (0, 0) is well inside and not on an edge.
void fixPolygon(GameObject& g) { g.getComponent<PolygonCollider2D>()->points = {{-1, -1}, {1, -1}, {0, 1}}; }

// The last string of each case must match the text in the log's parentheses exactly, numbers
// included. TinyBox shows that a size above zero can still be too small, and CollinearPolygon has
// enough points but all of them lie on y = x. The names become part of the test names, so they
// take no spaces.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateShape,
    ::testing::Values(
        BadShape{"ZeroBoxWithoutSprite", kBox({0, 0}), fixBox, "size 0 x 0 and no sprite to take a size from"},
        BadShape{"FlatBox", kBox({2, 0}), fixBox, "size 2 x 0"},
        BadShape{"TinyBox", kBox({0.001f, 0.001f}), fixBox, "size 0.001 x 0.001"},
        BadShape{"ZeroCircle",
                 [](GameObject& g) { g.addComponent<CircleCollider2D>().radius = 0; },
                 [](GameObject& g) { g.getComponent<CircleCollider2D>()->radius = 0.5f; }, "radius 0"},
        BadShape{"PolygonWithNoPoints", kPolygon({}), fixPolygon, "0 points; it needs at least 3"},
        BadShape{"PolygonWithTwoPoints", kPolygon({{0, 0}, {1, 1}}), fixPolygon, "2 points; it needs at least 3"},
        BadShape{"CollinearPolygon", kPolygon({{-1, -1}, {0, 0}, {1, 1}, {2, 2}}), fixPolygon,
                 "4 points that enclose no area (on one line or all but the same point)"},
        BadShape{"RepeatedPoint", kPolygon({{1, 1}, {1, 1}, {1, 1}}), fixPolygon,
                 "3 points that enclose no area (on one line or all but the same point)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Outline {
    const char* name;
    std::vector<glm::vec2> points;
    std::vector<glm::vec2> inside, outside;
    // Crossing itself is reported but does not make a shape degenerate: the test expects one line
    // for it and still expects the inside points to be covered.
    bool crosses;
};

class PolygonOutline : public test::Physics2DFixture, public ::testing::WithParamInterface<Outline> {};

TEST_P(PolygonOutline, CoversWhatItEncloses) {
    GameObject& g = GameObject::create("Shape");
    g.addComponent<PolygonCollider2D>().points = GetParam().points;
    for (glm::vec2 p : GetParam().inside) EXPECT_NE(Physics2D::overlapPoint(p), nullptr) << p.x << "," << p.y;
    for (glm::vec2 p : GetParam().outside) EXPECT_EQ(Physics2D::overlapPoint(p), nullptr) << p.x << "," << p.y;
    EXPECT_EQ(linesWith("PolygonCollider2D on '/Shape' has an outline that crosses itself"), GetParam().crosses ? 1 : 0);
    EXPECT_EQ(linesWith("degenerate"), 0);
}

// Points run counter-clockwise from (r, 0), evenly spaced. With n = 16 they are 22.5 degrees
// apart, and the first point is not repeated at the end.
std::vector<glm::vec2> circle(int n, float r) {
    std::vector<glm::vec2> p;
    for (int i = 0; i < n; ++i) p.push_back(r * glm::vec2(std::cos(i * 6.2831853f / n), std::sin(i * 6.2831853f / n)));
    return p;
}

// ClockwiseSquare shows that the winding does not matter, and ConcaveL asks inside the notch at
// (1.5, 1.5). Sixteen sides are more than the eight vertices Box2D allows in one polygon by
// default. The bow tie's edges cross at (0.5, 0.5), and (0.5, 0.9) lies between its two lobes yet
// counts as inside, so a crossed outline covers more than the lobes.
INSTANTIATE_TEST_SUITE_P(
    Outlines, PolygonOutline,
    ::testing::Values(
        Outline{"Triangle", {{0, 0}, {2, 0}, {0, 2}}, {{0.5f, 0.5f}}, {{1.5f, 1.5f}}, false},
        Outline{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0.5f, 0.5f}}, {{1.5f, 0.5f}}, false},
        Outline{"ConcaveL", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{0.5f, 1.5f}, {1.5f, 0.5f}},
                {{1.5f, 1.5f}}, false},
        Outline{"SixteenSides", circle(16, 1), {{0, 0}, {0.9f, 0}}, {{0.75f, 0.75f}}, false},
        Outline{"BowTie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {{0.5f, 0.5f}, {0.5f, 0.9f}}, {{1.5f, 0.5f}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Collider2DTest, RandomOutlinesEitherSimulateOrAreLoggedAndNeverUpsetBox2D) {
    // Box2D aborts on polygons it cannot take; near-degenerate outlines must be caught before.
    std::mt19937 rng(7);
    // A seeded mt19937 repeats its numbers everywhere, but the distributions are left to each
    // standard library, so the outlines can differ between platforms. The checks at the end use
    // totals and not particular shapes.
    std::uniform_real_distribution<float> unit(-1, 1);
    // Counts of 1 and 2 are included, so some outlines have too few points for a polygon whatever
    // their coordinates.
    std::uniform_int_distribution<int> count(1, 12);
    const float scales[] = {1, 0.01f, 0.002f, 30};
    std::vector<PolygonCollider2D*> all;
    for (int i = 0; i < 400; ++i) {
        std::vector<glm::vec2> pts;
        int n = count(rng);
        float scale = scales[i % 4];
        for (int k = 0; k < n; ++k) {
            glm::vec2 p(unit(rng), unit(rng));
            if (i % 5 == 0) p.y = p.x * 0.5f + unit(rng) * 1e-5f;  // nearly on one line
            if (i % 7 == 0 && k > 0) p = pts.back() + glm::vec2(unit(rng), unit(rng)) * 1e-4f;  // clustered
            pts.push_back(p * scale);
        }
        GameObject& g = GameObject::create("Random" + std::to_string(i));
        // Twenty per row, 3 units apart: i = 45 lands at (15, 6). The last row is at y = 57, below
        // the ball that starts at y = 70.
        g.transform().setPosition({static_cast<float>(i % 20) * 3, static_cast<float>(i / 20) * 3, 0});
        all.push_back(&g.addComponent<PolygonCollider2D>());
        all.back()->points = pts;
    }
    GameObject& ball = GameObject::create("Ball");
    ball.transform().setPosition({10, 70, 0});
    ball.addComponent<Rigidbody2D>();
    ball.addComponent<CircleCollider2D>();
    runFor(1);
    int simulated = 0;
    for (PolygonCollider2D* c : all) simulated += c->simulated();
    // Each outline should add exactly one to this sum. One dropped without a message would bring
    // it below 400, and one logged again on later steps would bring it above. The message about
    // crossing outlines has other wording and is not counted.
    EXPECT_EQ(simulated + linesWith("has a degenerate shape"), 400);
    EXPECT_GT(simulated, 100) << "most outlines are usable";
}

TEST_F(Collider2DTest, ShapesFollowParentsRotationAndScale) {
    GameObject& body = GameObject::create("Arm");
    body.transform().setEulerAngles({0, 0, 90});
    body.transform().setLocalScale({2, 2, 1});
    body.addComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
    GameObject& hand = GameObject::create("Hand");
    hand.transform().setParent(&body.transform(), false);
    hand.transform().setLocalPosition({1, 0, 0});  // (0, 2) in the world
    hand.addComponent<CircleCollider2D>().radius = 0.25f;  // 0.5 in the world
    // The circle reaches from y = 1.5 to 2.5, so 2.4 is inside and 2.6 outside. The point (2, 0)
    // further down is where the hand would be if the parent's rotation were ignored.
    EXPECT_EQ(Physics2D::overlapPoint({0, 2.4f}), hand.getComponent<CircleCollider2D>());
    EXPECT_EQ(Physics2D::overlapPoint({0, 2.6f}), nullptr);
    EXPECT_EQ(Physics2D::overlapPoint({2, 0}), nullptr);
    // The hand has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(hand.getComponent<CircleCollider2D>()->attachedRigidbody(), body.getComponent<Rigidbody2D>());

    body.transform().setPosition({10, 0, 0});  // moved by code: the child goes along
    EXPECT_EQ(Physics2D::overlapPoint({10, 2}), hand.getComponent<CircleCollider2D>());
}

TEST_F(Collider2DTest, QueriesRaysTriggersAndLayers) {
    box("Near", {3, 0}, {1, 1});
    box("Far", {6, 0}, {1, 1});
    GameObject& zone = box("Zone", {1.5f, 0}, {1, 1}, true);

    // Along the ray the zone spans x = 1 to 2, Near 2.5 to 3.5 and Far 5.5 to 6.5. The hit
    // distances below are the left faces of these boxes.
    RaycastHit2D hit = Physics2D::raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject(), &zone) << "queries hit triggers by default";
    EXPECT_NEAR(hit.distance, 1, 1e-4);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);

    Physics2D::queriesHitTriggers = false;
    hit = Physics2D::raycast({0, 0}, {1, 0});
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 2)) << "beyond the distance asked for";
    // The flag is static and stays as it was set, so it has to go back on here: the raycastAll
    // below counts the zone as its first hit.
    Physics2D::queriesHitTriggers = true;

    GameObject::find("Near")->setLayer(Physics2D::kIgnoreRaycastLayer);
    std::vector<RaycastHit2D> all = Physics2D::raycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].gameObject()->name(), "Far");

    hit = Physics2D::raycast({6, 0}, {-1, 0});
    EXPECT_EQ(hit.gameObject()->name(), "Far") << "a ray that starts inside meets that collider at once";
    EXPECT_EQ(hit.distance, 0);

    // The circle covers x = 3.4 to 5.4. That overlaps Near, which ends at 3.5, but stops short of
    // Far at 5.5, so with Near ignored nothing is left. The last query, from 3.3 to 5.7, reaches
    // both.
    EXPECT_EQ(Physics2D::overlapCircle({4.4f, 0}, 1), nullptr) << "Near is on the Ignore Raycast layer";
    EXPECT_EQ(Physics2D::overlapCircle({4.4f, 0}, 1, Physics2D::kAllLayers)->gameObject().name(), "Near");
    EXPECT_EQ(Physics2D::overlapCircleAll({4.5f, 0}, 1.2f, Physics2D::kAllLayers).size(), 2u);
}

}  // namespace
}  // namespace ovalune
