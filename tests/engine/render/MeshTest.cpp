// MeshTest: the built-in shapes (sized, front faces outwards, unit normals, uv per vertex),
// triangle and submesh edits with their bad input, recalculated normals and bounds, the
// "meshes" manifest, and MeshFilter's own copy.
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace ovalune {
namespace {

// Tests mesh geometry and who owns it. One parameterised body checks the built-in shapes against a
// table, and the MeshEditTest cases build meshes by hand, load them from a manifest or take them
// through MeshFilter, reading the log to see what was refused. Facing comes from the winding:
// cross(b - a, c - a) points out of the front, so {0, 2, 1} over the corners (0,0,0), (1,0,0),
// (0,1,0) faces -z. This helper compares vectors per axis, and a tolerance of 0 asks for exact
// values.
void expectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// One row of the shape table. The name is both the expected mesh name and the test's suffix, and
// make is a function so that the shape is built inside the test.
struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size;
    bool closed;  // a solid: every face normal points away from the centre
};

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveTest, IsSizedAndFacesOutwards) {
    const ShapeCase& c = GetParam();
    auto m = c.make();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), c.name);
    expectNear(m->bounds().size(), c.size, 1e-4f, c.name);
    expectNear(m->bounds().center, glm::vec3(0), 1e-4f, c.name);
    ASSERT_EQ(m->normals.size(), m->vertices.size()) << c.name;
    ASSERT_EQ(m->uv.size(), m->vertices.size()) << c.name;
    std::vector<int> t = m->triangles();
    ASSERT_GE(t.size(), 6u) << c.name;
    // The loop below reads three indices at a time, so a list that is not whole triples has to end
    // the test here.
    ASSERT_EQ(t.size() % 3, 0u) << c.name;
    for (const glm::vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4) << c.name;
    for (const glm::vec2& uv : m->uv) {
        EXPECT_GE(uv.x, 0) << c.name;
        EXPECT_LE(uv.y, 1) << c.name;
    }
    for (std::size_t i = 0; i < t.size(); i += 3) {
        glm::vec3 a = m->vertices[t[i]], b = m->vertices[t[i + 1]], d = m->vertices[t[i + 2]];
        glm::vec3 face = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(face), 0) << c.name << " triangle " << i / 3;
        // The winding agrees with the vertex normals (front faces are the lit side)...
        EXPECT_GT(glm::dot(face, m->normals[t[i]] + m->normals[t[i + 1]] + m->normals[t[i + 2]]), 0)
            << c.name << " triangle " << i / 3;
        // ...and on solids points away from the inside.
        if (c.closed) {
            // The shapes are centred on the origin, so a triangle's midpoint doubles as its
            // outward direction. On the flat quad this product would be 0, since its points lie at
            // right angles to its normal, so flat shapes are marked as not closed.
            EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f), 0) << c.name << " triangle " << i / 3;
        }
    }
}

// Sizes are the expected bounds, not always the argument: the default plane is 10 x 10 and the
// default cylinder 2 high. The last lambda supplies the test suffix, which googletest wants unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(ShapeCase{"Cube", [] { return Mesh::cube({1, 2, 3}); }, {1, 2, 3}, true},
                      ShapeCase{"Quad", [] { return Mesh::quad({2, 1}); }, {2, 1, 0}, false},
                      ShapeCase{"Plane", [] { return Mesh::plane(); }, {10, 0, 10}, false},
                      ShapeCase{"Sphere", [] { return Mesh::sphere(); }, {1, 1, 1}, true},
                      ShapeCase{"Cylinder", [] { return Mesh::cylinder(); }, {1, 2, 1}, true},
                      ShapeCase{"Capsule", [] { return Mesh::capsule({1, 3, 1}); }, {1, 3, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshQuad, FacesACameraLookingAlongZWithUvFromTheCorners) {
    auto q = Mesh::quad();
    for (std::size_t i = 0; i < q->vertices.size(); ++i) {
        expectNear(q->normals[i], {0, 0, -1}, 0, "normal");
        // The quad spans -0.5 to 0.5, so adding 0.5 turns the corner (-0.5, -0.5) into uv (0, 0)
        // and (0.5, 0.5) into (1, 1).
        EXPECT_EQ(q->uv[i], glm::vec2(q->vertices[i]) + glm::vec2(0.5f));
    }
}

class MeshEditTest : public test::RenderFixture {};

TEST_F(MeshEditTest, BadTrianglesAreRejectedWithALogLineAndTheOldOnesKept) {
    Mesh m;
    m.setName("Board");
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.setSubMeshCount(2);
    m.setTriangles({0, 2, 1}, 0);
    // Taken after the last good edit, so an unchanged version later shows that the four rejections
    // left the mesh untouched.
    std::uint64_t v = m.version();
    struct Bad {
        std::vector<int> tris;
        int submesh;
        const char* log;
    };
    // With four vertices, indices run from 0 to 3. The last row aims at submesh 0, which already
    // holds triangles, to show that a rejected list does not clear them.
    for (const Bad& b : {Bad{{0, 2, 9}, 1, "index 9 is outside the 4 vertices"}, Bad{{0, 2}, 1, "2 indices do not make whole triangles"},
                         Bad{{0, 2, 1}, 2, "there is no submesh 2"}, Bad{{-1, 2, 1}, 0, "index -1 is outside"}}) {
        m.setTriangles(b.tris, b.submesh);
        EXPECT_NE(lastLog().find("Mesh 'Board': triangles rejected, "), std::string::npos) << b.log;
        EXPECT_NE(lastLog().find(b.log), std::string::npos) << lastLog();
    }
    EXPECT_EQ(m.getTriangles(0), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(m.getTriangles(1).empty());
    EXPECT_EQ(m.version(), v);
    // Reading a submesh that does not exist gives an empty list and a log line instead of failing.
    EXPECT_TRUE(m.getTriangles(5).empty());
    EXPECT_EQ(lastLog(), "Mesh 'Board': no submesh 5 (it has 2)");

    m.setTriangles({1, 2, 3}, 1);
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
}

TEST_F(MeshEditTest, RecalculateNormalsAndBounds) {
    Mesh m;
    // A roof: two faces meeting at a ridge along z.
    m.vertices = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 1}, {0, 1, 1}, {1, 0, 1}};
    m.setTriangles({0, 3, 1, 3, 4, 1, 1, 4, 5, 1, 5, 2});
    m.recalculateNormals();
    expectNear(m.normals[0], glm::normalize(glm::vec3(-1, 1, 0)), 1e-5f, "left eave");
    expectNear(m.normals[2], glm::normalize(glm::vec3(1, 1, 0)), 1e-5f, "right eave");
    // Left faces point along (-1, 1, 0) and right faces along (1, 1, 0). The ridge vertices touch
    // equal areas of both, so x cancels and the sum points straight up.
    expectNear(m.normals[1], {0, 1, 0}, 1e-5f, "ridge: both faces");
    expectNear(m.normals[4], {0, 1, 0}, 1e-5f, "ridge: both faces");
    // The bounds are already right here without a call to recalculateBounds(); the vertex written
    // straight into the field below is followed by one.
    expectNear(m.bounds().min(), {-1, 0, 0}, 0, "min");
    expectNear(m.bounds().max(), {1, 1, 1}, 0, "max");
    m.vertices[1].y = 3;
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().max().y, 3);
    m.clear();
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(m.subMeshCount(), 0);
    EXPECT_EQ(m.bounds().size(), glm::vec3(0));
}

TEST_F(MeshEditTest, ManifestMeshesLoadAndBrokenOnesLogOneLine) {
    // torn uses index 3 with a single vertex, blob names no known shape, and short has one uv for
    // three vertices.
    writeContent("assets/meshes.json", R"({"meshes": {
        "floor": {"primitive": "plane", "size": [2, 0, 4]},
        "crate": {"primitive": "cube"},
        "sail": {"vertices": [[0, 0, 0], [2, 0, 0], [0, 2, 0]], "uv": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 2, 1]},
        "parts": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], "submeshes": [[0, 2, 1], [1, 2, 3]]},
        "torn": {"vertices": [[0, 0, 0]], "triangles": [0, 0, 3]},
        "blob": {"primitive": "blob"},
        "short": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "uv": [[0, 0]]}}})");
    auto floor = Assets::get<Mesh>("floor");
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->name(), "floor");
    expectNear(floor->bounds().size(), {20, 0, 40}, 1e-4f, "plane of 10 x 10 units times the size");
    expectNear(Assets::get<Mesh>("crate")->bounds().size(), {1, 1, 1}, 1e-6f, "unit cube");

    auto sail = Assets::get<Mesh>("sail");
    ASSERT_TRUE(sail);
    EXPECT_EQ(sail->triangles(), (std::vector<int>{0, 2, 1}));
    expectNear(sail->normals[0], {0, 0, -1}, 1e-6f, "normals worked out from the winding");
    expectNear(sail->bounds().max(), {2, 2, 0}, 0, "bounds");
    EXPECT_EQ(Assets::get<Mesh>("parts")->subMeshCount(), 2);

    for (const char* bad : {"torn", "blob", "short"}) {
        Log::clear();
        EXPECT_FALSE(Assets::get<Mesh>(bad)) << bad;
        // Asked for twice on purpose: the failure is logged the first time only.
        EXPECT_FALSE(Assets::get<Mesh>(bad)) << bad;
        ASSERT_EQ(logLines().size(), 1u) << bad;
        EXPECT_NE(lastLog().find(std::string("mesh '") + bad + "'"), std::string::npos) << lastLog();
    }
}

TEST_F(MeshEditTest, MeshFilterGivesItsObjectOwnCopyOnce) {
    auto shared = Mesh::cube();
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    a.addComponent<MeshFilter>().sharedMesh = shared;
    b.addComponent<MeshFilter>().sharedMesh = shared;
    MeshFilter& fa = *a.getComponent<MeshFilter>();
    // mesh() clones the shared mesh and puts the clone into this filter's sharedMesh, so later
    // calls return that clone while b keeps the original.
    auto own = fa.mesh();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Cube Instance");
    EXPECT_EQ(fa.mesh(), own);  // once
    EXPECT_EQ(fa.sharedMesh, own);
    own->vertices[0] = glm::vec3(9);
    EXPECT_NE(shared->vertices[0], glm::vec3(9));
    EXPECT_EQ(b.getComponent<MeshFilter>()->sharedMesh, shared);
    fa.sharedMesh = shared;  // assigned back: the next mesh() copies again
    EXPECT_NE(fa.mesh(), shared);
    EXPECT_FALSE(GameObject::create("Empty").addComponent<MeshFilter>().mesh());
}

}  // namespace
}  // namespace ovalune
