// Rigidbody2DTest: bodies under gravity, solid contacts with enter/stay/exit once on both sides,
// transforms in step with the simulation both ways, and boxes sized from their sprite.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "Probe2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {
namespace {

using test::Probe2D;

// Runs small 2D scenes for set stretches of time and checks where the bodies end up and which
// collision callbacks the two sides heard. A test builds named objects with box(), advances the
// simulation with runFor() or frames(), then reads positions from the transforms and events from
// Probe2D, looked up by event and object name. Contacts are checked only after time has been
// advanced, because the callbacks come out of the simulation. The sprite test works without
// contacts and asks Physics2D directly what lies under a point.
class Rigidbody2DTest : public test::Physics2DFixture {};

TEST_F(Rigidbody2DTest, DynamicBodyFallsLandsAndLeavesOnceEach) {
    box("Ground", {0, 0}, {10, 1});
    GameObject& crate = box("Crate", {0, 4}, {1, 1}, false, RigidbodyType2D::Dynamic);
    // Free fall for 0.3 s covers about 9.81 * 0.09 / 2 = 0.44, so the crate is near 3.56 and still
    // well above the ground.
    runFor(0.3);
    EXPECT_LT(crate.transform().position().y, 3.7f) << "falls under gravity";
    // The whole drop of 3 units takes about 0.78 s, which leaves over a second at rest for the
    // stays counted below.
    runFor(1.7);

    // The ground's top is at 0.5 and the crate's half height is 0.5, so its centre rests at 1.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f) << "rests on the ground's top";
    for (const char* self : {"Crate", "Ground"}) EXPECT_EQ(Probe2D::count("CollisionEnter", self), 1) << self;
    EXPECT_GT(Probe2D::count("CollisionStay", "Crate"), 20);
    const test::Heard enter = Probe2D::of("CollisionEnter", "Crate")[0];
    EXPECT_EQ(enter.other, "Ground");
    EXPECT_EQ(enter.collision.otherCollider.get(), crate.getComponent<BoxCollider2D>());
    EXPECT_EQ(enter.collision.rigidbody.get(), nullptr) << "the ground is static";
    ASSERT_FALSE(enter.collision.contacts.empty());
    EXPECT_NEAR(enter.collision.contacts[0].normal.y, 1, 1e-3) << "from the ground towards the crate";
    // The velocity is the other side's relative to the receiver's: the ground's 0 minus the
    // crate's negative y gives a positive y.
    EXPECT_GT(enter.collision.relativeVelocity.y, 1) << "the ground meets a falling crate";
    const test::Heard groundSide = Probe2D::of("CollisionEnter", "Ground")[0];
    EXPECT_NEAR(groundSide.collision.contacts[0].normal.y, -1, 1e-3);
    EXPECT_EQ(groundSide.collision.rigidbody.get(), crate.getComponent<Rigidbody2D>());

    // Lifted by code: the contact ends once, then it falls and lands again.
    crate.transform().setPosition({0, 5, 0});
    // Three frames are enough to report the broken contact but too short to fall far from 5, so
    // the crate is still above 4.5.
    frames(3);
    for (const char* self : {"Crate", "Ground"}) EXPECT_EQ(Probe2D::count("CollisionExit", self), 1) << self;
    EXPECT_GT(crate.transform().position().y, 4.5f);
    // Falling from 5 back to 1 takes about 0.9 s, so the second landing fits well within these 2
    // s.
    runFor(2);
    EXPECT_EQ(Probe2D::count("CollisionEnter", "Crate"), 2);
    EXPECT_EQ(Probe2D::count("CollisionExit", "Crate"), 1);
}

// One body setup and whether it should fall; the name becomes the test's suffix.
struct FallCase {
    const char* name;
    RigidbodyType2D type;
    float gravityScale;
    bool falls;
};

class Fall : public test::Physics2DFixture, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Fall, OnlyDynamicBodiesWithGravityFall) {
    GameObject& g = box("Body", {0, 0}, {1, 1}, false, GetParam().type);
    g.getComponent<Rigidbody2D>()->gravityScale = GetParam().gravityScale;
    runFor(1);
    // Free fall for 1 s: about g/2.
    if (GetParam().falls) EXPECT_NEAR(g.transform().position().y, -9.81f * GetParam().gravityScale / 2, 0.35f);
    else EXPECT_EQ(g.transform().position().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, Fall,
                         ::testing::Values(FallCase{"Dynamic", RigidbodyType2D::Dynamic, 1, true},
                                           FallCase{"DynamicHalfGravity", RigidbodyType2D::Dynamic, 0.5f, true},
                                           FallCase{"DynamicNoGravity", RigidbodyType2D::Dynamic, 0, false},
                                           FallCase{"Kinematic", RigidbodyType2D::Kinematic, 1, false},
                                           FallCase{"Static", RigidbodyType2D::Static, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rigidbody2DTest, FrozenRotationKeepsTheTransformUpright) {
    box("Ramp", {0, 0}, {10, 1}).transform().setEulerAngles({0, 0, 20});
    GameObject& free = box("Free", {-1, 2}, {1, 1}, false, RigidbodyType2D::Dynamic);
    // Upright at x = 1, its lower right corner meets the slope first, at about y = 1.08, which
    // puts the centre near 1.58 and so under the 1.7 checked below.
    GameObject& frozen = box("Frozen", {1, 2}, {1, 1}, false, RigidbodyType2D::Dynamic);
    frozen.getComponent<Rigidbody2D>()->freezeRotation = true;
    runFor(1.5);
    EXPECT_NEAR(frozen.getComponent<Rigidbody2D>()->rotation(), 0, 1e-3);
    EXPECT_LT(frozen.transform().position().y, 1.7f) << "it landed";
    EXPECT_GT(std::abs(free.getComponent<Rigidbody2D>()->rotation()), 5) << "tips onto the ramp";
    // The body's rotation is in degrees while glm::eulerAngles gives radians, hence the conversion
    // before the two are compared.
    EXPECT_NEAR(free.getComponent<Rigidbody2D>()->rotation(), glm::degrees(glm::eulerAngles(free.transform().rotation()).z), 0.5f);
}

TEST_F(Rigidbody2DTest, KinematicBodyMovesByVelocityAndMovePosition) {
    GameObject& g = box("Lift", {0, 0}, {1, 1}, false, RigidbodyType2D::Kinematic);
    Rigidbody2D& rb = *g.getComponent<Rigidbody2D>();
    rb.setVelocity({1, 0});
    runFor(1);
    EXPECT_NEAR(g.transform().position().x, 1, 0.05f);
    // Stopped first, so that the move below is due to movePosition alone and the velocity check at
    // the end has a known value.
    rb.setVelocity({0, 0});
    rb.movePosition({-2, 3});
    frames(3);
    EXPECT_NEAR(g.transform().position().x, -2, 1e-4);
    EXPECT_NEAR(g.transform().position().y, 3, 1e-4);
    EXPECT_EQ(rb.velocity(), glm::vec2(0)) << "movePosition leaves the velocity as it was";
}

TEST_F(Rigidbody2DTest, BodyAddedToAnObjectWithAColliderTakesItAlong) {
    // The care rooms add a kinematic body at run time to a sprite that already has its box.
    box("Ground", {0, -3}, {10, 1});
    GameObject& g = box("Cake", {0, 0}, {1, 1});
    frames(2);
    EXPECT_EQ(g.getComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    // Added with its default fields, the body is dynamic: the check below expects a fall from 0 to
    // the ground's top at -2.5 plus half the cake's height.
    g.addComponent<Rigidbody2D>();
    runFor(1.5);
    EXPECT_NEAR(g.transform().position().y, -2, 0.03f) << "falls as a dynamic body now";
    EXPECT_EQ(Probe2D::count("CollisionEnter", "Cake"), 1);
    // Only the body component goes; the object and its collider stay, so the cake must remain
    // where it is.
    destroy(*g.getComponent<Rigidbody2D>());
    runFor(0.5);
    EXPECT_NEAR(g.transform().position().y, -2, 0.03f) << "static again where it lies";
    EXPECT_EQ(Probe2D::count("CollisionExit", "Cake"), 1) << "static against static: no contact";
}

TEST_F(Rigidbody2DTest, BoxTakesItsSizeAndCentreFromTheSprite) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 200, 100};
    sprite->pixelsPerUnit = 100;
    sprite->pivot = {0, 0};  // bottom-left: the box's centre sits at (1, 0.5)
    GameObject& g = GameObject::create("Cake");
    g.transform().setPosition({2, 1, 0});
    g.addComponent<SpriteRenderer>().sprite = sprite;
    // The sprite has to be in place before the collider is added: size and offset are checked
    // straight away, without a frame in between. 200 x 100 pixels at 100 per unit make 2 x 1.
    BoxCollider2D& box = g.addComponent<BoxCollider2D>();
    EXPECT_EQ(box.size, glm::vec2(2, 1));
    EXPECT_EQ(box.offset, glm::vec2(1, 0.5f));
    frames(1);
    // Position (2, 1) plus offset (1, 0.5) puts the centre at (3, 1.5), so the box spans x from 2
    // to 4 and y from 1 to 2.
    Bounds b = box.bounds();
    EXPECT_NEAR(b.min().x, 2, 1e-4);
    EXPECT_NEAR(b.max().x, 4, 1e-4);
    EXPECT_NEAR(b.max().y, 2, 1e-4);
    EXPECT_EQ(Physics2D::overlapPoint({3.9f, 1.9f}), &box);
    EXPECT_EQ(Physics2D::overlapPoint({1.9f, 1.5f}), nullptr);

    // The object's scale applies to the shape, also when it changes later.
    g.transform().setLocalScale({2, 2, 1});
    // Size and offset both double, so the box now spans x from 2 to 6 and y from 1 to 3. The point
    // lay outside before, and no frame runs between the change and the query.
    EXPECT_EQ(Physics2D::overlapPoint({5.9f, 2.9f}), &box);
}

}  // namespace
}  // namespace ovalune
