// Static-mesh merge and the 3D draw's shortcuts (view culling, back faces of closed meshes): the
// merged frame must show what drawing every mesh on its own shows, and whatever moves, goes or
// changes after merging must show as it does unmerged.
#include <gtest/gtest.h>

#include <functional>

#include "WindowFixture.h"
#include "app/window/SceneRenderer.h"
#include "app/window/StaticBatcher.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace ovalune::test {
namespace {

std::shared_ptr<Material> flat(Color c) {
    auto m = std::make_shared<Material>();
    m->setColor(c);
    return m;
}

GameObject& meshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, glm::vec3 at,
                       glm::vec3 scale = glm::vec3(1), Transform* parent = nullptr) {
    GameObject& g = GameObject::create(name);
    if (parent) g.transform().setParent(parent, false);
    g.transform().setLocalPosition(at);
    g.transform().setLocalScale(scale);
    g.addComponent<MeshFilter>().sharedMesh = std::move(mesh);
    g.addComponent<MeshRenderer>().setSharedMaterial(std::move(m));
    return g;
}

// A flat sheet of n x n vertices in the xz plane, 1 x 1 units: an open mesh with many vertices.
std::shared_ptr<Mesh> sheet(int n) {
    auto m = std::make_shared<Mesh>();
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) m->vertices.emplace_back(x / (n - 1.0f) - 0.5f, 0, z / (n - 1.0f) - 0.5f);
    std::vector<int> tri;
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            int i = z * n + x;
            tri.insert(tri.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
        }
    m->setTriangles(std::move(tri));
    m->recalculateBounds();
    return m;
}

constexpr int kSheetVertices = 150 * 150;  // three of them pass one buffer's 65,000

// The scene: red boxes (one mirrored), two blue shells (one mirrored) each hiding a green box
// inside it, a textured box, a ground plane, three big sheets of one material, and two boxes that
// may move on their own (a body, and the child of an animated object).
void buildScene() {
    GameObject& cam = GameObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 4, -9});
    cam.transform().lookAt(glm::vec3(0, 0.5f, 1));
    cam.addComponent<Camera>().backgroundColor = {0, 0, 0, 1};

    auto red = flat({0.9f, 0.1f, 0.1f, 1}), blue = flat({0.1f, 0.2f, 0.9f, 1}), green = flat({0.1f, 0.9f, 0.1f, 1});
    meshObject("A", Mesh::cube(), red, {-2.5f, 0.5f, 0});
    meshObject("B", Mesh::cube(), red, {0, 0.5f, 0});
    meshObject("C", Mesh::cube(), red, {2.5f, 0.5f, 0});
    meshObject("Mirrored", Mesh::cube(), red, {0, 0.5f, 2.5f}, {-1.2f, 1, 1});
    meshObject("Shell", Mesh::cube(), blue, {-3, 0.75f, 3}, glm::vec3(1.5f));
    meshObject("Hidden", Mesh::cube(), green, {-3, 0.75f, 3}, glm::vec3(0.6f));
    meshObject("MirroredShell", Mesh::cube(), blue, {1.5f, 0.75f, 5}, {-1.5f, 1.5f, 1.5f});
    meshObject("Hidden2", Mesh::cube(), green, {1.5f, 0.75f, 5}, glm::vec3(0.6f));
    auto checker = std::make_shared<Texture2D>(2, 2, Color::white());
    checker->setPixel(0, 0, {1, 1, 0, 1});
    checker->setPixel(1, 1, {0, 1, 1, 1});
    checker->apply();
    auto textured = flat(Color::white());
    textured->setMainTexture(checker);
    meshObject("Textured", Mesh::cube(), textured, {3.5f, 0.75f, 2.5f}, glm::vec3(1.5f));
    meshObject("Ground", Mesh::plane(), flat({0.5f, 0.5f, 0.45f, 1}), {0, 0, 2}, glm::vec3(2.5f));
    auto grid = flat({0.8f, 0.7f, 0.2f, 1});
    for (int i = 0; i < 3; ++i)
        meshObject(("Sheet" + std::to_string(i)).c_str(), sheet(150), grid, {-3.0f + 3.0f * i, 0.01f, 9},
                   glm::vec3(2.5f));

    GameObject& body = meshObject("Body", Mesh::cube(), red, {-1.5f, 3, 7}, glm::vec3(0.5f));
    Rigidbody& rb = body.addComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    GameObject& animated = GameObject::create("Animated");
    animated.addComponent<Animator>();
    meshObject("Child", Mesh::cube(), red, {1.5f, 3, 7}, glm::vec3(0.5f), &animated.transform());
}
// A, B, C, Mirrored, the shells and what they hide, Textured, Ground and the three sheets.
constexpr int kStill = 13;

glm::vec2 screenOf(const char* name) {
    return glm::vec2(Camera::main()->worldToScreenPoint(GameObject::find(name)->transform().position()));
}

bool isRed(glm::ivec3 c) { return c.x > 60 && c.y < c.x / 3 && c.z < c.x / 3; }

// Pixels whose colour differs by more than a rounding step (the merged vertices are moved into
// the world on the CPU, the others on the GPU, so an edge pixel may land either way).
long differing(const Picture& a, const Picture& b) {
    long n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 3) {
                ++n;
                break;
            }
    return n;
}

}  // namespace

class StaticMergeTest : public WindowFixture {
protected:
    void TearDown() override {
        StaticBatcher::setEnabled(true);
        WindowFixture::TearDown();
    }
    /// The frame drawn with every mesh on its own.
    Picture unmerged(const std::string& name) {
        StaticBatcher::setEnabled(false);
        Picture p = shoot(name);
        StaticBatcher::setEnabled(true);
        return p;
    }
    /// Runs the frames after which whatever stood still is merged, and shoots.
    Picture merged(const std::string& name) {
        frames(StaticBatcher::kSettleFrames + 2);
        return shoot(name);
    }
};

TEST_F(StaticMergeTest, MergedFrameShowsWhatEachMeshAloneShows) {
    loadBuilt("Merge", buildScene);
    Picture alone = unmerged("alone");
    const SceneRenderer::Stats aloneStats = SceneRenderer::stats();
    Picture p = merged("merged");
    const SceneRenderer::Stats& st = SceneRenderer::stats();

    EXPECT_EQ(st.mergedMeshes, kStill);
    EXPECT_EQ(st.aloneMeshes, 2);  // the body and the animated object's child
    // One buffer each: red boxes, shells, hidden boxes, the textured box, the ground; the sheets
    // need two.
    EXPECT_EQ(st.buffers, 7);
    EXPECT_LT(st.draws, aloneStats.draws);
    EXPECT_EQ(aloneStats.mergedMeshes, 0);

    EXPECT_LE(differing(alone, p), p.width * p.height / 2000) << "merged and unmerged frames differ";
    for (const char* name : {"A", "B", "C", "Mirrored"}) EXPECT_TRUE(isRed(p.at(screenOf(name)))) << name;
    // A shell's front hides the box inside it, merged or not: no green where a shell shows.
    for (const char* shell : {"Shell", "MirroredShell"})
        for (const Picture* pic : {&alone, &p}) {
            glm::ivec3 c = pic->at(screenOf(shell));
            EXPECT_GT(c.z, 2 * c.y) << shell << " " << testing::PrintToString(c);
        }
}

TEST_F(StaticMergeTest, WhatChangesAfterMergingShowsAsItDoesUnmerged) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
    };
    const glm::vec3 moveTo(0, 2.2f, 1);
    const Case cases[] = {
        {"deactivated", [](GameObject& g) { g.setActive(false); }},
        {"destroyed", [](GameObject& g) { destroy(g); }},
        {"renderer disabled", [](GameObject& g) { g.getComponent<MeshRenderer>()->setEnabled(false); }},
        {"moved", [&](GameObject& g) { g.transform().setPosition(moveTo); }},
        {"material replaced",
         [](GameObject& g) { g.getComponent<MeshRenderer>()->setSharedMaterial(flat({0.1f, 0.9f, 0.1f, 1})); }},
        {"scaled down", [](GameObject& g) { g.transform().setLocalScale(glm::vec3(0.2f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadBuilt("Merge", buildScene);
        const glm::vec2 at = screenOf("B") - glm::vec2(0, 10);  // on its front, with the ground behind
        ASSERT_TRUE(isRed(merged("before").at(at)));
        ASSERT_EQ(SceneRenderer::stats().mergedMeshes, kStill);

        c.change(*GameObject::find("B"));
        frames(1);
        Picture p = shoot("after");
        EXPECT_FALSE(isRed(p.at(at))) << "the box still shows: " << testing::PrintToString(p.at(at));
        EXPECT_EQ(SceneRenderer::stats().mergedMeshes, kStill - 1) << "the rest stays merged";
        if (std::string(c.what) == "moved") {
            EXPECT_TRUE(isRed(p.at(glm::vec2(Camera::main()->worldToScreenPoint(moveTo)))));
            // It stays on its own, standing still again or not.
            frames(StaticBatcher::kSettleFrames + 2);
            p = shoot("after");
            EXPECT_EQ(SceneRenderer::stats().mergedMeshes, kStill - 1);
        }
        EXPECT_LE(differing(unmerged("alone"), p), p.width * p.height / 2000);
    }
}

TEST_F(StaticMergeTest, ABufferMostlyLeftIsBuiltAgainWithWhatStays) {
    loadBuilt("Merge", buildScene);
    merged("before");
    ASSERT_EQ(SceneRenderer::stats().mergedMeshes, kStill);
    const int buffers = SceneRenderer::stats().buffers;
    const long built = SceneRenderer::stats().rebuilds;
    // One of the four red boxes going leaves its part skipped; three of them, the buffer rebuilt.
    GameObject* a = GameObject::find("A");
    const glm::vec2 atA = screenOf("A");
    a->setActive(false);
    frames(1);
    EXPECT_EQ(SceneRenderer::stats().rebuilds, built);
    GameObject::find("B")->setActive(false);
    GameObject::find("Mirrored")->setActive(false);
    frames(1);
    EXPECT_EQ(SceneRenderer::stats().rebuilds, built + 1);
    Picture p = shoot("after");
    EXPECT_TRUE(isRed(p.at(screenOf("C"))));
    EXPECT_EQ(SceneRenderer::stats().mergedMeshes, kStill - 3);
    EXPECT_EQ(SceneRenderer::stats().buffers, buffers);
    // Back again, a box is drawn on its own.
    a->setActive(true);
    frames(StaticBatcher::kSettleFrames + 2);
    p = shoot("back");
    EXPECT_TRUE(isRed(p.at(atA)));
    EXPECT_EQ(SceneRenderer::stats().mergedMeshes, kStill - 3);
    EXPECT_LE(differing(unmerged("alone"), p), p.width * p.height / 2000);
}

TEST_F(StaticMergeTest, ClosedMeshesShowTheirInsideWhenTheViewStartsInThem) {
    // The camera inside a big closed box (a room built as one mesh): its inner faces are all
    // there is to see, merged or not; outside it, its outer faces hide what is inside.
    loadBuilt("Room", [] {
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, 0});
        cam.addComponent<Camera>().backgroundColor = {0, 0, 0, 1};
        meshObject("Room", Mesh::cube(), flat({0.9f, 0.1f, 0.1f, 1}), {0, 0, 0}, glm::vec3(10));
        meshObject("Mirrored room", Mesh::cube(), flat({0.1f, 0.1f, 0.9f, 1}), {0, 0, 40}, {-6, 6, 6});
    });
    Camera* cam = Camera::main();
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "alone");
        StaticBatcher::setEnabled(merge);
        cam->transform().setPosition({0, 0, 0});
        frames(StaticBatcher::kSettleFrames + 2);
        Picture inside = shoot("inside");
        EXPECT_TRUE(isRed(inside.at(640, 360))) << testing::PrintToString(inside.at(640, 360));
        EXPECT_TRUE(isRed(inside.at(20, 20)));
        // Standing in the mirrored box, looking at its far wall from inside.
        cam->transform().setPosition({0, 0, 39});
        frames(1);
        glm::ivec3 c = shoot("mirrored").at(640, 360);
        EXPECT_GT(c.z, 60) << testing::PrintToString(c);
        EXPECT_LT(c.x, c.z / 3);
    }
}

}  // namespace ovalune::test
