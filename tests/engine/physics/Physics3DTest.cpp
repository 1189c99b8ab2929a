// Physics3DTest: rays (nearest hit, layers, triggers, mesh texture coordinates through the main
// camera), overlap tests in creation order and with rotation, collider bounds, degenerate shapes,
// and trigger and contact callbacks of bodies on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Probe3D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"

namespace ovalune {
namespace {

using test::Probe3D;
using Body = test::Physics3DFixture::Body;
using Physics3DTest = test::Physics3DFixture;

// Compares each component by itself, so the two points may be further apart than eps in a straight
// line. An eps of 0 asks for exact equality.
void expectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Keeps the order of the input, so comparing the result with a list of names checks the order as
// well as the content.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    return out;
}

// ---------------------------------------------------------------- rays

struct RayCase {
    const char* what;
    glm::vec3 origin, direction;
    float maxDistance;
    // One bit per layer: 1 << 8 lets only layer 8 through, and ~0 lets every layer through.
    int layerMask;
    bool hitTriggers;
    const char* expect;  // "" for no hit
    float distance;
    glm::vec3 normal;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.what; }

class RaycastTest : public test::Physics3DFixture, public ::testing::WithParamInterface<RayCase> {
protected:
    // Near spans z = 4.5 to 5.5 and Far, on layer 8, 9.5 to 10.5, one behind the other on the z
    // axis. The pill lies along z (direction 2) and with height 3 spans 3.5 to 6.5. Changing any
    // of these moves the expected distances in the cases below.
    void SetUp() override {
        Physics3DFixture::SetUp();
        box("Near", {0, 0, 5}, {1, 1, 1});
        box("Far", {0, 0, 10}, {1, 1, 1}).setLayer(8);
        GameObject& ball = GameObject::create("Ball");
        ball.transform().setPosition({5, 0, 5});
        ball.addComponent<SphereCollider>().radius = 1;
        GameObject& pill = GameObject::create("Pill");
        pill.transform().setPosition({-5, 0, 5});
        auto& cap = pill.addComponent<CapsuleCollider>();
        cap.direction = 2;
        cap.height = 3;
        box("Volume", {0, 5, 5}, {2, 2, 2}, true);
    }
};

TEST_P(RaycastTest, ReportsTheNearestColliderItsPointAndNormal) {
    const RayCase& c = GetParam();
    Ray ray(c.origin, c.direction);
    auto hit = Physics::raycast(ray, c.maxDistance, c.layerMask, c.hitTriggers);
    if (std::string(c.expect).empty()) {
        // The streamed text is evaluated only when the expectation fails, which is when there is a
        // hit to read. With no hit, the empty result is never dereferenced.
        EXPECT_FALSE(hit) << c.what << ": hit " << hit->collider->name();
        return;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->collider->name(), c.expect) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3) << c.what;
    // The expected point comes from the case's distance and not from the reported one, so a hit
    // whose point and distance are both wrong but agree with each other still fails.
    expectNear(hit->point, ray.getPoint(c.distance), 1e-3f, c.what);
    expectNear(hit->normal, c.normal, 1e-3f, c.what);
    // Triangle indices exist only for hits on the triangles of a mesh; boxes, spheres and capsules
    // report -1.
    EXPECT_EQ(hit->triangleIndex, -1) << c.what;
    EXPECT_EQ(hit->transform(), &hit->collider->transform()) << c.what;
}

constexpr float kInf = Physics::kInfinity;
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(
        RayCase{"nearest of two boxes", {0, 0, 0}, {0, 0, 1}, kInf, ~0, true, "Near", 4.5f, {0, 0, -1}},
        RayCase{"layer mask leaves the nearer out", {0, 0, 0}, {0, 0, 1}, kInf, 1 << 8, true, "Far", 9.5f, {0, 0, -1}},
        RayCase{"too short", {0, 0, 0}, {0, 0, 1}, 4.4f, ~0, true, "", 0, {}},
        RayCase{"from the side", {3, 0, 5}, {-1, 0, 0}, kInf, ~0, true, "Near", 2.5f, {1, 0, 0}},
        RayCase{"sphere", {5, 0, 0}, {0, 0, 1}, kInf, ~0, true, "Ball", 4, {0, 0, -1}},
        RayCase{"capsule along z", {-5, 0, 0}, {0, 0, 1}, kInf, ~0, true, "Pill", 3.5f, {0, 0, -1}},
        RayCase{"trigger", {0, 5, 0}, {0, 0, 1}, kInf, ~0, true, "Volume", 4, {0, 0, -1}},
        RayCase{"triggers left out", {0, 5, 0}, {0, 0, 1}, kInf, ~0, false, "", 0, {}},
        RayCase{"starting inside a box passes it", {0, 0, 5}, {0, 0, 1}, kInf, ~0, true, "Far", 4.5f, {0, 0, -1}},
        RayCase{"downwards onto the top", {0, 3, 5}, {0, -1, 0}, kInf, ~0, false, "Near", 2.5f, {0, 1, 0}}),
    [](const auto& info) {
        std::string n = info.param.what;
        // GoogleTest takes only letters, digits and underscores in a parameter name, and the names
        // have to stay unique after the replacement. The cast matters because isalnum is undefined
        // for negative char values.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RaycastTest, RaycastAllGivesOneHitPerColliderNearestFirstAndSeesMovesAtOnce) {
    auto hits = Physics::raycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    // The ray enters and leaves each box, but only the entry is reported, so two boxes give two
    // hits and not four.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "Near");
    EXPECT_EQ(hits[1].collider->name(), "Far");

    // Moved, switched off and scaled by code in the same frame: the next ray sees it.
    GameObject::find("Far")->transform().setPosition({0, 0, 3});
    GameObject::find("Near")->getComponent<BoxCollider>()->setEnabled(false);
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Far");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3);
    // Scaling by 3 along z stretches the box around its centre at z = 3 from 2.5..3.5 to 1.5..4.5,
    // so the near face is now 1.5 away.
    GameObject::find("Far")->transform().setLocalScale({1, 1, 3});
    EXPECT_NEAR(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}))->distance, 1.5f, 1e-3);
}

// ---------------------------------------------------------------- mesh colliders

/// A 2 x 2 water surface in the xz plane facing up, texture coordinates 0..1 across it.
std::shared_ptr<Mesh> waterQuad() {
    auto m = std::make_shared<Mesh>();
    m->setName("Water");
    // Seen from above with x to the right and z up, the order is lower left, lower right, upper
    // left, upper right. Each texture coordinate is (x + 1) / 2 and (z + 1) / 2.
    m->vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Twice the first set, so a hit that reported the wrong channel would show up.
    m->uv2 = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    // Triangle 0 is the half where z is greater than x, triangle 1 the half where z is smaller.
    // The winding makes both face up; reversing it would turn the surface down, and the rays from
    // above would pass through.
    m->setTriangles({0, 2, 3, 0, 3, 1});
    return m;
}

// The expected values are worked out in the mesh's own space: divide the world point by the scale,
// then apply (x + 1) / 2 and (z + 1) / 2. The triangle depends on whether the local z is above or
// below the local x.
struct UvCase {
    const char* what;
    glm::vec3 scale;
    glm::vec3 world;  // a point on the surface
    glm::vec2 uv;
    int triangle;
};

void PrintTo(const UvCase& c, std::ostream* os) { *os << c.what; }

class MeshRayTest : public test::Physics3DFixture, public ::testing::WithParamInterface<UvCase> {};

TEST_P(MeshRayTest, TheMainCameraRayReportsPointAndTextureCoordinate) {
    const UvCase& c = GetParam();
    GameObject& cam = GameObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setRotation(Mathf::euler({90, 0, 0}));  // looking straight down
    cam.addComponent<Camera>();
    GameObject& water = GameObject::create("Pond");
    water.transform().setLocalScale(c.scale);
    water.addComponent<MeshFilter>().sharedMesh = waterQuad();
    water.addComponent<MeshCollider>();  // takes the filter's mesh
    frames(1);

    // Goes from the world point to a pixel and back to a ray, so an error in either camera
    // conversion moves the hit away from the point. The depth in the screen position is dropped,
    // since the ray needs only the pixel.
    glm::vec3 screen = Camera::main()->worldToScreenPoint(c.world);
    Ray ray = Camera::main()->screenPointToRay({screen.x, screen.y, 0});
    auto hit = Physics::raycast(ray);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->collider->name(), "Pond");
    expectNear(hit->point, c.world, 2e-3f, c.what);
    expectNear(hit->normal, {0, 1, 0}, 1e-4f, c.what);
    EXPECT_NEAR(hit->distance, glm::distance(ray.origin, c.world), 2e-3) << c.what;
    EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-3) << c.what;
    EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-3) << c.what;
    EXPECT_NEAR(hit->textureCoord2.x, 2 * c.uv.x, 2e-3) << c.what;
    EXPECT_EQ(hit->triangleIndex, c.triangle) << c.what;
    // The three weights say how much each corner of the triangle counts at the hit, so on the
    // surface they add up to 1.
    glm::vec3 w = hit->barycentricCoordinate;
    EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-4) << c.what;

    // One-sided: from below the surface the ray passes through.
    EXPECT_FALSE(Physics::raycast(Ray(c.world - glm::vec3(0, 1, 0), {0, 1, 0}))) << c.what;
}

// In the scaled case (3, 0, 1) becomes local (0.75, 0.5), giving (0.875, 0.75) in triangle 1. In
// the mirrored case x = 1 divided by -2 is -0.5, giving (0.25, 0.75) in triangle 0. A negative
// scale reverses the winding in the world, so the collider has to make up for it or the ray from
// above would miss.
INSTANTIATE_TEST_SUITE_P(Cases, MeshRayTest,
                         ::testing::Values(UvCase{"near the centre", {1, 1, 1}, {0.1f, 0, -0.1f}, {0.55f, 0.45f}, 1},
                                           UvCase{"upper left triangle", {1, 1, 1}, {-0.5f, 0, 0.5f}, {0.25f, 0.75f}, 0},
                                           UvCase{"lower right triangle", {1, 1, 1}, {0.6f, 0, -0.8f}, {0.8f, 0.1f}, 1},
                                           UvCase{"scaled", {4, 1, 2}, {3, 0, 1}, {0.875f, 0.75f}, 1},
                                           UvCase{"mirrored keeps its front face", {-2, 1, 1}, {1, 0, 0.5f}, {0.25f, 0.75f}, 0}));

TEST_F(Physics3DTest, ColliderRaycastTestsOnlyItsOwnShape) {
    GameObject& water = GameObject::create("Pond");
    auto& mc = water.addComponent<MeshCollider>();
    mc.sharedMesh = waterQuad();
    box("Lid", {0, 1, 0}, {4, 0.2f, 4});  // in front of the water for a ray from above
    // The point (0.5, 0.5) lies on the diagonal shared by both triangles. Its texture coordinate
    // is 0.75 from either one, but the triangle index could be either, so it is not checked.
    Ray down({0.5f, 5, 0.5f}, {0, -1, 0});
    EXPECT_EQ(Physics::raycast(down)->collider->name(), "Lid");
    auto own = mc.raycast(down);
    ASSERT_TRUE(own);
    EXPECT_NEAR(own->textureCoord.x, 0.75f, 1e-3);
    EXPECT_NEAR(own->textureCoord.y, 0.75f, 1e-3);
    EXPECT_FALSE(mc.raycast(Ray({3, 5, 0}, {0, -1, 0})));  // beside the water

    // A convex mesh collider is a solid hull: no texture coordinates.
    mc.convex = true;
    auto hull = mc.raycast(down);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->triangleIndex, -1);
    // The hull of a flat quad still has its top at y = 0, 5 units below the start of the ray.
    EXPECT_NEAR(hull->distance, 5, 1e-3);
}

// The first press aims through Hidden at Front, with Back straight behind it. The second aims at
// (1, 1, 3): where that ray crosses Front's near face at z = -0.5 it is already about 0.73 off
// centre, outside the half width of 0.5, so it reaches Back.
TEST_F(Physics3DTest, APointerPressReachesTheNearestColliderUnderIt) {
    GameObject& cam = GameObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<Camera>();
    box("Front", {0, 0, 0}, {1, 1, 1});
    box("Back", {0, 0, 3}, {3, 3, 1});
    box("Hidden", {0, 0, -2}, {1, 1, 1}).setLayer(Physics::IgnoreRaycastLayer);
    frames(1);
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(1, 1, 3)}) {
        InputSource::pointerMove(glm::vec2(Camera::main()->worldToScreenPoint(at)));
        InputSource::pointerButton(0, true);
        frames(1);
        // The button goes up and a frame passes before the next position, so the second press is a
        // new one and not the first still held.
        InputSource::pointerButton(0, false);
        frames(1);
    }
    // One press for each of the two objects also shows that the first press stopped at Front and
    // did not go on to Back.
    EXPECT_EQ(Probe3D::count("MouseDown", "Front"), 1);
    EXPECT_EQ(Probe3D::count("MouseDown", "Back"), 1);
    EXPECT_EQ(Probe3D::count("MouseDown", "Hidden"), 0);
}

// ---------------------------------------------------------------- overlap tests

struct OverlapCase {
    const char* what;
    float yaw;  // degrees about y
    int layerMask;
    bool hitTriggers;
    // Names in the order the colliders were created, not by distance or alphabet.
    std::vector<std::string> expect;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.what; }

class OverlapBoxTest : public test::Physics3DFixture, public ::testing::WithParamInterface<OverlapCase> {
protected:
    // C, A and B lie along x, D on z, Diag towards (+x, -z), and Above is out of reach at y = 2.5
    // and higher. B is the only trigger and A the only one on layer 3, which the filter cases rely
    // on.
    void SetUp() override {
        Physics3DFixture::SetUp();
        // Created out of name order: results follow creation.
        box("C", {2, 0, 0}, {1, 1, 1});
        GameObject& a = GameObject::create("A");
        a.transform().setPosition({-2, 0, 0});
        a.addComponent<SphereCollider>();
        a.setLayer(3);
        box("B", {0, 0, 0}, {1, 1, 1}, true);
        box("D", {0, 0, 3}, {1, 1, 1});
        box("Diag", {2, 0, -2}, {0.5f, 0.5f, 0.5f});
        box("Above", {0, 3, 0}, {1, 1, 1});
    }
};

TEST_P(OverlapBoxTest, ReturnsCollidersInCreationOrderAndRespectsRotation) {
    const OverlapCase& c = GetParam();
    glm::quat rot = Mathf::angleAxis(c.yaw, {0, 1, 0});
    // The second argument holds half extents: the box reaches 2.6 units each way along its long
    // axis and 0.5 along the others.
    EXPECT_EQ(names(Physics::overlapBox({0, 0, 0}, {2.6f, 0.5f, 0.5f}, rot, c.layerMask, c.hitTriggers)), c.expect)
        << c.what;
    // Asked again (and after an unrelated collider is added) the order is the same.
    box("Late", {0, -10, 0}, {1, 1, 1});
    EXPECT_EQ(names(Physics::overlapBox({0, 0, 0}, {2.6f, 0.5f, 0.5f}, rot, c.layerMask, c.hitTriggers)), c.expect)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapBoxTest,
    ::testing::Values(OverlapCase{"along x", 0, ~0, true, {"C", "A", "B"}},
                      OverlapCase{"turned onto z", 90, ~0, true, {"B", "D"}},
                      OverlapCase{"turned onto the diagonal", 45, ~0, true, {"B", "Diag"}},
                      OverlapCase{"layer 3 only", 0, 1 << 3, true, {"A"}},
                      OverlapCase{"without triggers", 0, ~0, false, {"C", "A"}}));

TEST_F(OverlapBoxTest, OverlapSphereTouchingCounts) {
    // The near sides of C and A are 1.5 from the origin, between the two radii used here: 1.6
    // reaches both, while 1.4 leaves only B, which contains the centre.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 1.6f)), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 1.4f)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 1.4f, ~0, false)), (std::vector<std::string>{}));
}

// ---------------------------------------------------------------- bounds

struct BoundsCase {
    const char* what;
    // Adds the collider and returns it, so that one test can measure every collider type through
    // the base class.
    std::function<Collider&(GameObject&)> make;
    glm::vec3 position, eulerAngles, scale;
    glm::vec3 center, size;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.what; }

class BoundsTest : public test::Physics3DFixture, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(BoundsTest, FollowSizeCentreAndTransform) {
    const BoundsCase& c = GetParam();
    GameObject& g = GameObject::create("Thing");
    g.transform().setPosition(c.position);
    g.transform().setEulerAngles(c.eulerAngles);
    g.transform().setLocalScale(c.scale);
    // The transform is set before the collider is added, and the bounds are read without running a
    // frame, so they have to be worked out from the current values.
    Collider& col = c.make(g);
    Bounds b = col.bounds();
    expectNear(b.center, c.center, 1e-4f, c.what);
    expectNear(b.size(), c.size, 1e-4f, c.what);
    // What the world holds agrees: a ray just inside the bounds' top face hits, one just above misses.
    // (A character's capsule in the world is grown by its skin.)
    if (c.eulerAngles == glm::vec3(0) && !dynamic_cast<CharacterController*>(&col)) {
        glm::vec3 top = b.center + glm::vec3(0, b.extents.y, 0);
        // The ray starts 1 unit above the top, so the two lengths end 0.01 below and 0.01 above
        // it. For a top at 0.5 it runs from 1.5 down to 0.49 and then only to 0.51.
        EXPECT_TRUE(Physics::raycast(Ray(top + glm::vec3(0, 1, 0), {0, -1, 0}), 1.01f)) << c.what;
        EXPECT_FALSE(Physics::raycast(Ray(top + glm::vec3(0, 1, 0), {0, -1, 0}), 0.99f)) << c.what;
    }
}

// Size and centre are both scaled before the rotation. In the quarter turn, size (2, 1, 6) becomes
// (4, 1, 6) and then (6, 1, 4), and the centre offset (1, 0, 0) becomes (2, 0, 0) and then (0, 0,
// -2), which added to x = 10 gives (10, 0, -2). The sphere's radius of 0.5 grows with the largest
// scale, 3, to 1.5, and its centre height of 1 moves to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundsTest,
    ::testing::Values(
        BoundsCase{"box size and centre, scaled",
                   [](GameObject& g) -> Collider& {
                       auto& b = g.addComponent<BoxCollider>();
                       b.size = {2, 1, 4};
                       b.center = {1, 0, 0};
                       return b;
                   },
                   {10, 0, 0}, {0, 0, 0}, {2, 1, 1}, {12, 0, 0}, {4, 1, 4}},
        BoundsCase{"box turned a quarter about y",
                   [](GameObject& g) -> Collider& {
                       auto& b = g.addComponent<BoxCollider>();
                       b.size = {2, 1, 6};
                       b.center = {1, 0, 0};
                       return b;
                   },
                   {10, 0, 0}, {0, 90, 0}, {2, 1, 1}, {10, 0, -2}, {6, 1, 4}},
        BoundsCase{"sphere takes the largest scale",
                   [](GameObject& g) -> Collider& {
                       auto& s = g.addComponent<SphereCollider>();
                       s.center = {0, 1, 0};
                       return s;
                   },
                   {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {0, 3, 0}, {3, 3, 3}},
        BoundsCase{"capsule along x",
                   [](GameObject& g) -> Collider& {
                       auto& c = g.addComponent<CapsuleCollider>();
                       c.direction = 0;
                       c.height = 4;
                       return c;
                   },
                   {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {4, 1, 1}},
        BoundsCase{"mesh",
                   [](GameObject& g) -> Collider& {
                       auto& m = g.addComponent<MeshCollider>();
                       m.sharedMesh = Mesh::cube({1, 2, 3});
                       return m;
                   },
                   {5, 5, 5}, {0, 0, 0}, {1, 1, 1}, {5, 5, 5}, {1, 2, 3}},
        BoundsCase{"character",
                   [](GameObject& g) -> Collider& {
                       auto& c = g.addComponent<CharacterController>();
                       c.center = {0, 1, 0};
                       return c;
                   },
                   {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {1, 2, 1}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Physics3DTest, BoxSizeAndCentreComeFromContent) {
    loadContent("Crates", R"({"objects": [
        {"name": "Crate", "position": [0, 2, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 4, 2], "center": [0, 1, 0], "isTrigger": true}}]}]})");
    auto* box = GameObject::find("Crate")->getComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    // A tolerance of 0 is fine here, because these small whole numbers are stored exactly in a
    // float.
    expectNear(box->size, {2, 4, 2}, 0, "size");
    expectNear(box->center, {0, 1, 0}, 0, "center");
    expectNear(box->bounds().center, {0, 3, 0}, 1e-5f, "bounds centre");
    expectNear(box->bounds().size(), {2, 4, 2}, 1e-5f, "bounds size");
    // The box centre is 2 + 1 = 3 and its half height 2, so its top is at 5 and a probe around 4.9
    // is inside. If the centre offset were lost, the top would be at 4 and the probe would find
    // nothing.
    EXPECT_EQ(names(Physics::overlapBox({0, 4.9f, 0}, {0.05f, 0.05f, 0.05f})), (std::vector<std::string>{"Crate"}));
}

// ---------------------------------------------------------------- degenerate shapes

struct DegenerateCase {
    const char* what;
    std::function<void(GameObject&)> make;
    std::function<void(GameObject&)> fix;
    // A part of the message that gives the reason; some cases leave out the number and match only
    // the wording.
    const char* logPart;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.what; }

class DegenerateTest : public test::Physics3DFixture, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateTest, LogsOneLineTakesNoPartAndRecoversWhenFixed) {
    const DegenerateCase& c = GetParam();
    GameObject& g = GameObject::create("Odd");
    g.transform().setPosition({0, 1, 0});
    g.addComponent<Probe3D>();
    c.make(g);
    // The sensor surrounds the odd object and is kinematic, because two colliders without a body
    // on either side send each other no callbacks. Without that body the missing TriggerEnter
    // below would prove nothing.
    box("Sensor", {0, 1, 0}, {3, 3, 3}, true, Body::Kinematic);
    frames(5);
    // Counting by path and then by reason shows that there is exactly one line about the object
    // and that it is the expected one. Five frames pass first, so a repeated message would be
    // noticed.
    EXPECT_EQ(logCount("'/Odd'"), 1) << c.what << "; last: " << lastLog();
    EXPECT_EQ(logCount(c.logPart), 1) << c.what << "; last: " << lastLog();
    EXPECT_FALSE(g.getComponent<Collider>()->simulated()) << c.what;
    EXPECT_TRUE(names(Physics::overlapSphere({0, 1, 0}, 0.1f)) == std::vector<std::string>{"Sensor"}) << c.what;
    EXPECT_EQ(Probe3D::count("TriggerEnter", "Sensor"), 0) << c.what;

    c.fix(g);
    // Once repaired, the collider already overlaps the sensor, so it gets its TriggerEnter without
    // having to move. The log count stays at 1, since recovering writes no line about the object.
    frames(3);
    EXPECT_TRUE(g.getComponent<Collider>()->simulated()) << c.what;
    EXPECT_EQ(logCount("'/Odd'"), 1) << c.what;
    EXPECT_EQ(Probe3D::count("TriggerEnter", "Odd"), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateTest,
    ::testing::Values(
        DegenerateCase{"sphere radius 0", [](GameObject& g) { g.addComponent<SphereCollider>().radius = 0; },
                       [](GameObject& g) { g.getComponent<SphereCollider>()->radius = 0.5f; }, "radius 0 is not positive"},
        DegenerateCase{"capsule radius below 0", [](GameObject& g) { g.addComponent<CapsuleCollider>().radius = -1; },
                       [](GameObject& g) { g.getComponent<CapsuleCollider>()->radius = 0.5f; }, "is not positive"},
        DegenerateCase{"capsule on no axis", [](GameObject& g) { g.addComponent<CapsuleCollider>().direction = 5; },
                       [](GameObject& g) { g.getComponent<CapsuleCollider>()->direction = 1; }, "direction 5 is not 0, 1 or 2"},
        DegenerateCase{"mesh without triangles",
                       [](GameObject& g) {
                           // The vertices are valid and only the triangles are missing. The fix
                           // then fills in the same shared mesh without assigning it again, so the
                           // collider has to notice a change inside the mesh and not only a new
                           // pointer.
                           auto m = std::make_shared<Mesh>();
                           m->setName("Empty");
                           m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
                           g.addComponent<MeshCollider>().sharedMesh = m;
                       },
                       [](GameObject& g) { g.getComponent<MeshCollider>()->sharedMesh->setTriangles({0, 2, 1}); },
                       "mesh 'Empty' has no triangles"},
        DegenerateCase{"mesh collider without a mesh", [](GameObject& g) { g.addComponent<MeshCollider>(); },
                       [](GameObject& g) { g.getComponent<MeshCollider>()->sharedMesh = Mesh::cube(); }, "it has no mesh"},
        DegenerateCase{"character radius 0", [](GameObject& g) { g.addComponent<CharacterController>().radius = 0; },
                       [](GameObject& g) { g.getComponent<CharacterController>()->radius = 0.3f; }, "is not positive"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Physics3DTest, DegenerateCharacterStillMovesItsObject) {
    CharacterController& cc = character({0, 0, 0});
    cc.radius = 0;
    floor();
    frames(1);
    glm::vec3 before = cc.transform().position();
    // Without a usable shape there is nothing to test against the world, so the whole motion is
    // applied and no contact is reported. The floor is there to show that it does not stop this.
    EXPECT_EQ(cc.Move({0, -5, 1}), CollisionFlags::None);
    expectNear(cc.transform().position(), before + glm::vec3(0, -5, 1), 1e-5f, "moved through the floor");
    EXPECT_EQ(logCount("CharacterController on '/Mother'"), 1);
}

// ---------------------------------------------------------------- triggers and contacts

TEST_F(Physics3DTest, KinematicBodyThroughAStaticTriggerEntersStaysAndExitsOnBothSides) {
    GameObject& tool = box("Tool", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, false, Body::Kinematic);
    box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    box("Wall", {0, 0, 5}, {2, 2, 2});  // static and solid: a kinematic body hears nothing from it
    Rigidbody& rb = *tool.getComponent<Rigidbody>();
    for (int i = 0; i <= 60; ++i) {  // across the zone in 0.1 steps, one per fixed step
        // Takes the tool from x = -3 to 3, so it starts and ends well clear of the zone.
        rb.movePosition({-3 + 0.1f * i, 0, 0});
        // A frame as long as one fixed step runs one physics step for each move, which lets the
        // contact be counted in steps.
        frames(1, Time::fixedDeltaTime());
    }
    for (const char* self : {"Tool", "Zone"}) {
        EXPECT_EQ(Probe3D::count("TriggerEnter", self), 1) << self;
        EXPECT_EQ(Probe3D::count("TriggerExit", self), 1) << self;
        auto enter = Probe3D::of("TriggerEnter", self)[0], exit = Probe3D::of("TriggerExit", self)[0];
        // The times are floats, so their quotient can land just below a whole number; rounding
        // keeps a plain cast from losing a step. The steps of the enter and the exit have no stay,
        // hence one less below.
        int steps = static_cast<int>(std::lround((exit.fixedTime - enter.fixedTime) / Time::fixedDeltaTime()));
        EXPECT_EQ(Probe3D::count("TriggerStay", self), steps - 1) << self;
        // Touching from x = -1.25 to 1.25, in 0.1 steps.
        EXPECT_NEAR(steps, 26, 1) << self;
    }
    EXPECT_EQ(Probe3D::of("TriggerEnter", "Tool")[0].other, "Zone");
    EXPECT_EQ(Probe3D::of("TriggerEnter", "Zone")[0].other, "Tool");
    // Counts cannot be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(Probe3D::count("CollisionEnter", "Tool") + Probe3D::count("TriggerEnter", "Wall"), 0);
}

struct EndCase {
    const char* what;
    // Runs while the two overlap and ends the contact in one particular way, by changing or
    // destroying one of the sides.
    std::function<void(GameObject& tool, GameObject& zone)> end;
    const char* toolHearsOther;  // name the tool's exit names ("" when the tool hears nothing)
    bool zoneHears;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class TriggerEndTest : public test::Physics3DFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, ExitWhenOneSideGoes) {
    const EndCase& c = GetParam();
    GameObject& tool = box("Tool", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, Body::Kinematic);
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    runFor(0.1);
    // The contact has to exist before it can end; otherwise the cases that expect no exit would
    // pass without testing anything.
    ASSERT_EQ(Probe3D::count("TriggerEnter", "Tool"), 1);
    // Either object may be gone after this call, so the rest of the test goes by name and does not
    // touch the references again.
    c.end(tool, zone);
    runFor(0.1);
    if (std::string(c.toolHearsOther).empty()) {
        EXPECT_EQ(Probe3D::count("TriggerExit", "Tool"), 0) << c.what;
    } else {
        // An ASSERT, because the next line reads the first entry and would run past the end of an
        // empty list.
        ASSERT_EQ(Probe3D::count("TriggerExit", "Tool"), 1) << c.what;
        EXPECT_EQ(Probe3D::of("TriggerExit", "Tool")[0].other, c.toolHearsOther) << c.what;
    }
    EXPECT_EQ(Probe3D::count("TriggerExit", "Zone"), c.zoneHears ? 1 : 0) << c.what;
    // Nothing more after the exit.
    int before = static_cast<int>(Probe3D::heard().size());
    // Runs on after the exit to catch a second exit or a new enter for a pair that is no longer in
    // contact.
    runFor(0.1);
    EXPECT_EQ(static_cast<int>(Probe3D::heard().size()), before) << c.what;
}

// Disabling the collider or clearing its trigger flag leaves both objects alive, so both hear the
// exit. A deactivated zone hears nothing itself, but the tool can still name it. After the zone is
// destroyed the tool still gets its exit, with "null" in place of the name. A destroyed tool
// leaves only the zone to hear it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerEndTest,
    ::testing::Values(
        EndCase{"zone collider disabled", [](GameObject&, GameObject& z) { z.getComponent<BoxCollider>()->setEnabled(false); },
                "Zone", true},
        EndCase{"zone deactivated", [](GameObject&, GameObject& z) { z.setActive(false); }, "Zone", false},
        EndCase{"zone destroyed", [](GameObject&, GameObject& z) { destroy(z); }, "null", false},
        EndCase{"tool destroyed", [](GameObject& t, GameObject&) { destroy(t); }, "", true},
        EndCase{"zone stops being a trigger", [](GameObject&, GameObject& z) { z.getComponent<BoxCollider>()->isTrigger = false; },
                "Zone", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The volumes overlap from the start, but neither has a rigidbody, and a pair needs one on at
// least one side to send callbacks.
TEST_F(Physics3DTest, StaticTriggerOverStaticColliderHearsNothing) {
    box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    box("Table", {0, 0, 0}, {1, 1, 1});
    runFor(0.2);
    EXPECT_TRUE(Probe3D::heard().empty());
}

TEST_F(Physics3DTest, DynamicBodyLandsWithCollisionEnterStaysAndExitsWhenLifted) {
    floor();
    GameObject& ball = GameObject::create("Ball");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<Probe3D>();
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>();
    runFor(1.5);
    // The ball falls 1.5 units before its radius of 0.5 meets the floor. At 9.81 that takes about
    // 0.55 s, so nearly a second is left for resting and for the stay callbacks counted below.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);  // resting on the floor's top
    EXPECT_NEAR(rb.velocity.y, 0, 0.25f);
    for (const char* self : {"Ball", "Floor"}) {
        ASSERT_EQ(Probe3D::count("CollisionEnter", self), 1) << self;
        EXPECT_GT(Probe3D::count("CollisionStay", self), 20) << self;
    }
    EXPECT_EQ(Probe3D::of("CollisionEnter", "Ball")[0].other, "Floor");
    // Each side gets the normal that points towards itself from the other, so the two are
    // opposite.
    expectNear(Probe3D::of("CollisionEnter", "Ball")[0].normal, {0, 1, 0}, 1e-3f, "ball's normal");
    expectNear(Probe3D::of("CollisionEnter", "Floor")[0].normal, {0, -1, 0}, 1e-3f, "floor's normal");

    // Gravity and speed are cleared so that the ball stays where it is put and cannot come back to
    // the floor for a second contact. Setting the position jumps it away, and the next steps have
    // to notice that the pair has parted.
    rb.useGravity = false;
    rb.velocity = glm::vec3(0);
    ball.transform().setPosition({0, 5, 0});
    runFor(0.1);
    EXPECT_EQ(Probe3D::count("CollisionExit", "Ball"), 1);
    EXPECT_EQ(Probe3D::count("CollisionExit", "Floor"), 1);
    EXPECT_EQ(Probe3D::count("TriggerEnter", "Ball"), 0);
}

TEST_F(Physics3DTest, GravityIsSetPerEngine) {
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
    Physics::setGravity({0, -1, 0});
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -1, 0));
    // Gravity belongs to the running engine although it is read through static calls, so a value
    // set in one test does not carry over into an engine started later.
    start();  // a fresh engine starts with the default again
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
}

}  // namespace
}  // namespace ovalune
