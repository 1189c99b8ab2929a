// TransformTest: local and world placement under parents, re-parenting, Euler angles (z, then x,
// then y), look-at, rotating about own/world axes and around a point, and the child order.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Largest distance, in world units, at which two points or directions count as equal.
constexpr float kEps = 1e-4f;

::testing::AssertionResult near(glm::vec3 a, glm::vec3 b, float eps = kEps) {
    if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
/// Same rotation (q and -q are the same).
::testing::AssertionResult sameRotation(glm::quat a, glm::quat b, float degrees = 0.05f) {
    float angle = Mathf::angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

class TransformTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("T", [] {});
    }
    // Parents with worldPositionStays false, so a new child keeps its untouched local values and
    // starts out exactly at its parent's placement.
    static Transform& make(const char* name, Transform* parent = nullptr) {
        Transform& t = GameObject::create(name).transform();
        if (parent) t.setParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, WorldAndLocalPlacementUnderAParent) {
    Transform& p = make("P");
    p.setPosition({1, 2, 3});
    p.setEulerAngles({0, 90, 0});
    p.setLocalScale({2, 2, 2});
    Transform& c = make("C", &p);
    c.setLocalPosition({1, 0, 0});
    // 90 degrees about y turns +x into -z; the parent's scale doubles the offset.
    EXPECT_TRUE(near(c.position(), {1, 2, 1}));
    EXPECT_TRUE(sameRotation(c.rotation(), p.rotation()));
    EXPECT_TRUE(near(c.lossyScale(), {2, 2, 2}));
    // Forward is local +z, which the parent's 90 degrees about y turn into world +x.
    EXPECT_TRUE(near(c.forward(), {1, 0, 0}));

    c.setPosition({1, 2, 3});  // the parent's origin
    EXPECT_TRUE(near(c.localPosition(), {0, 0, 0}));
    // This sets the world rotation to none. Under a parent turned by 90 the local angle must undo
    // that, so it is -90, read back as 270.
    c.setRotation(Mathf::euler({0, 0, 0}));
    EXPECT_TRUE(near(c.localEulerAngles(), {0, 270, 0}));
    // Scale, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), and adding
    // (1, 2, 3) gives (3, 2, 3).
    EXPECT_TRUE(near(p.transformPoint({0, 0, 1}), {3, 2, 3}));
    EXPECT_TRUE(near(p.inverseTransformPoint({3, 2, 3}), {0, 0, 1}));
}

// One call of setParent with its flag, and the local and world positions expected afterwards.
struct ReparentCase {
    const char* name;
    bool worldPositionStays;
    glm::vec3 expectLocal;
    glm::vec3 expectWorld;
};

class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepsWorldPlacementOrLocalValues) {
    const ReparentCase& k = GetParam();
    Transform& p = make("P");
    p.setPosition({10, 0, 0});
    p.setEulerAngles({0, 0, 90});
    Transform& c = make("C");
    c.setPosition({10, 5, 0});
    c.setEulerAngles({0, 0, 90});
    // With the flag false, the old position (10, 5, 0) is taken as local: turned by 90 about z it
    // is (-5, 10, 0), and adding the parent's (10, 0, 0) gives (5, 10, 0).
    c.setParent(&p, k.worldPositionStays);
    EXPECT_TRUE(near(c.localPosition(), k.expectLocal));
    EXPECT_TRUE(near(c.position(), k.expectWorld));
    if (k.worldPositionStays) {
        // Parent and child have the same world rotation, so nothing is left over locally. With
        // local values kept, the child's own 90 degrees would remain.
        EXPECT_TRUE(sameRotation(c.localRotation(), glm::quat(1, 0, 0, 0)));
    }
    // And back to the root.
    glm::vec3 world = c.position();
    // Leaving the parent with the flag true must hold the world position in either case, wherever
    // the child ended up.
    c.setParent(nullptr, true);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_TRUE(near(c.position(), world));
}

// 90 degrees about z turns +x into +y, so (0, 5, 0) from the parent is local +x 5.
INSTANTIATE_TEST_SUITE_P(Cases, ReparentTest,
                         ::testing::Values(ReparentCase{"WorldStays", true, {5, 0, 0}, {10, 5, 0}},
                                           ReparentCase{"LocalStays", false, {10, 5, 0}, {5, 10, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EulerCase {
    glm::vec3 euler;
    glm::vec3 in, out;  // euler(e) * in == out
};

// Pure rotation maths, so it runs without the engine harness.
class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, RotatesAboutZThenXThenY) {
    const EulerCase& k = GetParam();
    glm::quat q = Mathf::euler(k.euler);
    // A turned vector shows the order of the axes. For a zero vector this holds whatever the
    // rotation is, so that case rests on the round trip below.
    EXPECT_TRUE(near(q * k.in, k.out));
    // eulerAngles gives back a rotation that is the same.
    EXPECT_TRUE(sameRotation(Mathf::euler(Mathf::eulerAngles(q)), q));
}

// In the last case up goes to (0, 0, -1) about x, and 30 degrees about y then give (-sin 30, 0,
// -cos 30). At x = -90 several angle triples mean the same rotation, which is why the test
// compares rotations and not angles.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTest,
    ::testing::Values(EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // x: forward dips down
                      EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // y: forward turns right
                      EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // z: right turns up
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z first (right -> up), y keeps up
                      EulerCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x first (forward -> down), y keeps down
                      EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z (right -> up), then x (up -> forward)
                      EulerCase{{30, -45, 10}, {0, 0, 0}, {0, 0, 0}},
                      EulerCase{{-90, 30, 0}, {0, 1, 0}, {-0.5f, 0, -0.8660254f}}));  // x at -90: gimbal lock

TEST(EulerAnglesTest, ReadsBackInZeroTo360) {
    // Each angle is brought into range by a full turn: -30 becomes 330, 400 becomes 40 and 10
    // stays. The tolerance is wider because these are degrees.
    glm::vec3 e = Mathf::eulerAngles(Mathf::euler({-30, 400, 10}));
    EXPECT_TRUE(near(e, {330, 40, 10}, 1e-2f));
}

// up is only a wish; expectUp is what remains of it once it has been made perpendicular to
// forward.
struct LookCase {
    glm::vec3 from, target, up;
    glm::vec3 forward, expectUp;
};

class LookAtTest : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, PointsForwardAtTheTargetWithUpNearest) {
    const LookCase& k = GetParam();
    Transform& t = make("L");
    t.setPosition(k.from);
    t.lookAt(k.target, k.up);
    EXPECT_TRUE(near(t.forward(), k.forward));
    EXPECT_TRUE(near(t.up(), k.expectUp));
}

// The third case looks 45 degrees upwards, so up tips back to (0, 0.707, -0.707), the
// perpendicular direction nearest to +y. The last passes +x as up and so rolls the object without
// changing where it looks.
INSTANTIATE_TEST_SUITE_P(Cases, LookAtTest,
                         ::testing::Values(LookCase{{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
                                           LookCase{{1, 1, 1}, {1, 1, -4}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
                                           LookCase{{0, 0, 0}, {0, 3, 3}, {0, 1, 0}, {0, 0.70710678f, 0.70710678f},
                                                    {0, 0.70710678f, -0.70710678f}},
                                           LookCase{{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}));

TEST_F(TransformTest, LookAtItsOwnPositionChangesNothing) {
    Transform& t = make("L");
    // Starts from a turned state, so that a reset to no rotation would be noticed.
    t.setEulerAngles({0, 45, 0});
    glm::quat before = t.rotation();
    // The target gives a zero-length direction, which cannot be normalised, so the rotation must
    // stay as it was.
    t.lookAt(t.position());
    EXPECT_TRUE(sameRotation(t.rotation(), before));
}

struct AroundCase {
    glm::vec3 start, point, axis;
    float degrees;
    glm::vec3 end, endForward;
};

class RotateAroundTest : public TransformTest, public ::testing::WithParamInterface<AroundCase> {};

TEST_P(RotateAroundTest, MovesAndTurnsAboutThePoint) {
    const AroundCase& k = GetParam();
    Transform& t = make("R");
    t.setPosition(k.start);
    // The offset from the point is turned and added back, and the object turns by the same amount.
    t.rotateAround(k.point, k.axis, k.degrees);
    EXPECT_TRUE(near(t.position(), k.end));
    EXPECT_TRUE(near(t.forward(), k.endForward));
}

// In the second case the offset (1, 0, 0) turns into (0, 1, 0) and ends at (2, 1, 0), with forward
// unchanged because it lies along the axis. In the last the point is the object's own position, so
// it turns on the spot.
INSTANTIATE_TEST_SUITE_P(Cases, RotateAroundTest,
                         ::testing::Values(AroundCase{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 90, {0, 0, -1}, {1, 0, 0}},
                                           AroundCase{{3, 0, 0}, {2, 0, 0}, {0, 0, 1}, 90, {2, 1, 0}, {0, 0, 1}},
                                           AroundCase{{0, 0, 5}, {0, 0, 0}, {1, 0, 0}, 180, {0, 0, -5}, {0, 0, -1}},
                                           AroundCase{{2, 0, 0}, {2, 0, 0}, {0, 1, 0}, 45, {2, 0, 0},
                                                      {0.70710678f, 0, 0.70710678f}}));

TEST_F(TransformTest, RotateAboutOwnOrWorldAxes) {
    Transform& p = make("P");
    p.setEulerAngles({0, 90, 0});
    Transform& c = make("C", &p);
    c.setLocalEulerAngles({0, 0, 0});
    // W starts with the same world rotation as C, so the results below differ only by the space in
    // which each one is turned.
    Transform& w = make("W", &p);

    // Own x axis of C is world -z (the parent turned it); world x stays world x.
    c.rotate({90, 0, 0}, Space::Self);
    w.rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(near(c.forward(), {0, -1, 0}));  // forward (world +x) dips down about its own x
    EXPECT_TRUE(near(w.forward(), {1, 0, 0}));   // forward is world +x: about world x it stays
    // Forward lies on the turning axis and shows nothing, so up is checked as well: world +y goes
    // to +z.
    EXPECT_TRUE(near(w.up(), {0, 0, 1}));
    c.rotate({0, 1, 0}, 90, Space::World);
    // Forward already points straight down, along the axis of this turn, so it does not move.
    EXPECT_TRUE(near(c.forward(), {0, -1, 0}));
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndPathsFindThem) {
    Transform& root = make("Root");
    Transform& a = make("A", &root);
    Transform& b = make("B", &root);
    Transform& c = make("C", &root);
    Transform& deep = make("Deep", &b);
    EXPECT_EQ(root.children(), (std::vector<Transform*>{&a, &b, &c}));
    // Indices count from zero, in the order in which the children were attached.
    EXPECT_EQ(b.siblingIndex(), 1);
    c.setAsFirstSibling();
    // Only C moves; A and B keep their order relative to each other.
    EXPECT_EQ(root.children(), (std::vector<Transform*>{&c, &a, &b}));
    a.setAsLastSibling();
    EXPECT_EQ(root.children(), (std::vector<Transform*>{&c, &b, &a}));
    EXPECT_EQ(root.find("B/Deep"), &deep);
    // The path is followed from the direct children, so a deeper object is not found by its bare
    // name.
    EXPECT_EQ(root.find("Deep"), nullptr);
    // The full path begins with a slash and includes the root, unlike the relative path given to
    // find.
    EXPECT_EQ(deep.path(), "/Root/B/Deep");
    EXPECT_TRUE(deep.isChildOf(root));
    EXPECT_EQ(&deep.root(), &root);
    // A parent cannot go below its own child.
    root.setParent(&deep);
    // Accepting the call would close a loop in which each is an ancestor of the other, so it is
    // refused and Root stays without a parent.
    EXPECT_EQ(root.parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    Transform& off = make("Off");
    off.gameObject().setActive(false);
    Transform& t = make("T");
    t.setParent(&off);
    // activeInHierarchy also depends on the ancestors, while activeSelf is the object's own flag
    // and is left alone by re-parenting.
    EXPECT_FALSE(t.gameObject().activeInHierarchy());
    EXPECT_TRUE(t.gameObject().activeSelf());
    t.setParent(nullptr);
    // The own flag was never cleared, so leaving the inactive parent is enough to make the object
    // active again.
    EXPECT_TRUE(t.gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace ovalune
