// MeshCombinerTest: children's meshes merged into one in world space (indices offset, normals and
// tangents carried, the second uv set and colours only when all have them), a single child, the
// split at 65000 vertices, empty and missing meshes; the merge at load in the game (renderers
// off, colliders kept, a piece that moves drawn on its own again) and the house's merged rooms.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineHarness.h"
#include "world/MeshCombiner.h"

namespace ovalune {
namespace {

/// A mesh of `n` vertices along x (one triangle per three), one submesh.
std::shared_ptr<Mesh> strip(int n, std::string name = "Strip") {
    // Vertices come in threes at x = 0, 1, 2, with y switching between 0 and 1 from one three to
    // the next. Vertex 0 is therefore the mesh's own origin and vertex 1 is (1, 0, 0), which the
    // tests use to work out world positions.
    auto m = std::make_shared<Mesh>();
    m->setName(std::move(name));
    std::vector<int> tris;
    for (int i = 0; i < n; ++i) {
        m->vertices.push_back({float(i % 3), float(i / 3 % 2), 0});
        m->normals.push_back({0, 0, -1});
        m->uv.push_back({0, 0});
    }
    // Stops before an incomplete three, so leftover vertices belong to no triangle. With n = 32999
    // the last triangle is 32994, 32995, 32996, and two vertices remain over.
    for (int i = 0; i + 2 < n; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
    m->setTriangles(std::move(tris));
    return m;
}

// Builds small rooms by hand, with pieces that draw strip() meshes below one root object.
// CombineChildren() is then called directly or, in the derived fixture, left to run on the first
// frame.
class MeshCombinerTest : public test::EngineHarness {
protected:
    // One material shared by the pieces, because the merge at load refuses pieces drawn with
    // different ones.
    std::shared_ptr<Material> paint = std::make_shared<Material>();

    GameObject& root(const char* name = "Room") { return GameObject::create(name); }

    /// A child of `parent` at `at` drawing `mesh`, with a box collider.
    GameObject& piece(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, glm::vec3 at = {}) {
        // `mesh` may be null, which gives a piece whose filter holds nothing.
        GameObject& g = GameObject::create(name);
        g.transform().setParent(&parent.transform(), false);
        g.transform().setLocalPosition(at);
        g.addComponent<MeshFilter>().sharedMesh = std::move(mesh);
        g.addComponent<MeshRenderer>().setSharedMaterial(paint);
        g.addComponent<BoxCollider>();
        return g;
    }

    // Null means either that the object has no filter or that its filter holds no mesh, so a test
    // that must tell the two apart has to ask for the filter itself.
    static std::shared_ptr<Mesh> merged(GameObject& g) {
        auto* f = g.getComponent<MeshFilter>();
        return f ? f->sharedMesh : nullptr;
    }
};

TEST_F(MeshCombinerTest, ASingleChildMeshRemovesTheCombinerAndMergesNothing) {
    GameObject& room = root();
    GameObject& only = piece(room, "Only", strip(6));
    // The combiner removes itself during this call, so no reference to it is kept and the next
    // line asks the object afresh.
    room.addComponent<MeshCombiner>().CombineChildren();
    EXPECT_FALSE(room.getComponent<MeshCombiner>());
    EXPECT_FALSE(merged(room));
    EXPECT_TRUE(only.getComponent<MeshRenderer>()->enabled());
}

TEST_F(MeshCombinerTest, SecondChildsTrianglesStartAfterTheFirstsVerticesInWorldSpace) {
    GameObject& room = root();
    piece(room, "A", strip(6), {10, 0, 0});
    GameObject& b = piece(room, "B", strip(3), {0, 0, 5});
    b.transform().setLocalScale({2, 2, 2});
    room.addComponent<MeshCombiner>().CombineChildren();

    auto m = merged(room);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "CombineMesh");
    ASSERT_EQ(m->vertices.size(), 9u);
    // A brings 6 vertices, so B's indices 0, 1, 2 become 6, 7, 8.
    EXPECT_EQ(m->getTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A's second vertex (1, 0, 0), moved by A's position of 10 along x.
    EXPECT_EQ(m->vertices[1], glm::vec3(11, 0, 0));
    EXPECT_EQ(m->vertices[7], glm::vec3(2, 0, 5));  // B's (1, 0, 0), scaled and moved
    EXPECT_EQ(room.getComponent<MeshRenderer>()->sharedMaterial(), paint);
    // Called directly, the tool leaves the children as they are.
    EXPECT_TRUE(b.getComponent<MeshRenderer>()->enabled());
}

TEST_F(MeshCombinerTest, AMirroredChildKeepsItsFacesOutward) {
    GameObject& room = root();
    piece(room, "A", strip(3));
    piece(room, "Mirror", strip(3)).transform().setLocalScale({-1, 1, 1});
    room.addComponent<MeshCombiner>().CombineChildren();
    // A scale of -1 on one axis reverses the winding. The mirrored triangle would be 3, 4, 5 after
    // the offset, and its last two indices are swapped to turn the face outward again.
    EXPECT_EQ(merged(room)->getTriangles(0), (std::vector<int>{0, 1, 2, 3, 5, 4}));
}

TEST_F(MeshCombinerTest, NormalsAndTangentsAreTurnedAndNormalised) {
    Mesh m;
    m.normals = {{1, 0, 0}};
    m.tangents = {{0, 0, 1, -1}};
    // A quarter turn about y and a stretch: directions turn and come back to unit length.
    glm::mat4 t = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::scale(glm::mat4(1), glm::vec3(3));
    // The target arrays are sized beforehand, and the helpers write into them from the offset on.
    // With offset 2, the single normal and the single tangent land in the last of three slots.
    std::vector<glm::vec3> normals(3);
    std::vector<glm::vec4> tangents(3);
    MeshCombiner::GetNormal(normals, 2, m, t);
    MeshCombiner::GetTangents(tangents, 2, m, t);
    // A quarter turn about y takes +x to -z and +z to +x. The stretch by 3 would leave vectors of
    // length 3 if they were not normalised afterwards.
    EXPECT_NEAR(glm::length(normals[2] - glm::vec3(0, 0, -1)), 0, 1e-5);
    EXPECT_NEAR(glm::length(glm::vec3(tangents[2]) - glm::vec3(1, 0, 0)), 0, 1e-5);
    // w holds the handedness of the tangent and is no part of its direction, so the matrix must
    // not touch it.
    EXPECT_EQ(tangents[2].w, -1);
    EXPECT_EQ(normals[0], glm::vec3(0));  // before the offset: untouched
}

TEST_F(MeshCombinerTest, SecondUvSetAndColoursComeOnlyWhenEveryChildHasThem) {
    struct Case {
        const char* name;
        bool secondHasThem;
        std::size_t expected;
    };
    // 6 is 3 + 3 vertices. With one child lacking the data, arrays filled from the other alone
    // would be shorter than the vertex array, so they must stay empty.
    for (const Case& c : {Case{"both have them", true, 6u}, Case{"one lacks them", false, 0u}}) {
        SCOPED_TRACE(c.name);
        GameObject& room = root();
        auto a = strip(3), b = strip(3);
        a->uv2.assign(3, {0.5f, 0.5f});
        a->colors.assign(3, Color(1, 0, 0, 1));
        if (c.secondHasThem) {
            b->uv2.assign(3, {0.25f, 0.25f});
            b->colors.assign(3, Color(0, 1, 0, 1));
        }
        piece(room, "A", a);
        piece(room, "B", b);
        room.addComponent<MeshCombiner>().CombineChildren();
        auto m = merged(room);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->uv2.size(), c.expected);
        EXPECT_EQ(m->colors.size(), c.expected);
        // The first uv set is present in both cases, as strip() always fills it.
        EXPECT_EQ(m->uv.size(), 6u);
        if (c.expected) {
            // Index 4 is B's second vertex, after A's three, so green here shows that B's colours
            // follow A's in vertex order.
            EXPECT_EQ(m->colors[4], Color(0, 1, 0, 1));
        }
    }
}

TEST_F(MeshCombinerTest, JustUnderTheLimitIsOneMesh) {
    GameObject& room = root();
    piece(room, "A", strip(32000));
    // 32000 + 32999 = 64999, one below the limit of 65000.
    piece(room, "B", strip(32999));
    room.addComponent<MeshCombiner>().CombineChildren();
    auto m = merged(room);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "CombineMesh");
    EXPECT_EQ(m->vertices.size(), 64999u);
    EXPECT_EQ(m->getTriangles(0).back(), 32000 + 32996);  // B's last triangle, offset by A's vertices
}

TEST_F(MeshCombinerTest, SeventyThousandVerticesSplitInTwoMergedHalves) {
    // Seven children, n = 8 filters with the own one: children 1 to 3 go to the first half.
    Ref<GameObject> room = &root();
    for (int i = 1; i <= 7; ++i) piece(*room, "Part" + std::to_string(i), strip(10000), {float(i), 0, 0});
    room->addComponent<MeshCombiner>().CombineChildren();

    EXPECT_FALSE(room) << "the object that was split is destroyed at once";
    std::vector<GameObject*> halves;
    // Both halves bear the old object's name, so they are looked up among the scene's roots by
    // that name, passing over what is already destroyed.
    for (GameObject* g : engine().activeScene().rootObjects())
        if (g->name() == "Room" && !g->destroyed()) halves.push_back(g);
    ASSERT_EQ(halves.size(), 2u);
    // Three children make 30000 vertices and four make 40000. Both are under the limit, so neither
    // half is split again.
    const std::vector<std::vector<std::string>> expected = {{"Part1", "Part2", "Part3"}, {"Part4", "Part5", "Part6", "Part7"}};
    for (std::size_t h = 0; h < 2; ++h) {
        SCOPED_TRACE(h);
        std::vector<std::string> names;
        for (Transform* c : halves[h]->transform().children()) names.push_back(c->gameObject().name());
        EXPECT_EQ(names, expected[h]);
        auto m = merged(*halves[h]);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->vertices.size(), 10000u * expected[h].size());
        // The first vertex of a strip is its origin, so it shows where the first child of the half
        // stands: Part1 at x = 1 and Part4 at x = 4.
        EXPECT_EQ(m->vertices[0], glm::vec3(h == 0 ? 1 : 4, 0, 0)) << "the children kept their world places";
    }
}

TEST_F(MeshCombinerTest, AMeshWithoutVerticesIsLeftOutWithOneLogLine) {
    GameObject& room = root();
    piece(room, "A", strip(3));
    auto empty = std::make_shared<Mesh>();
    empty->setName("Hollow");
    // Placed between A and B, so a wrong offset caused by the skipped mesh would show in B's
    // indices.
    piece(room, "Empty", empty);
    piece(room, "B", strip(3));
    room.addComponent<MeshCombiner>().CombineChildren();
    EXPECT_TRUE(logged("MeshCombiner on '/Room': the mesh 'Hollow' has no vertices; it is left out of the merge."));
    auto m = merged(room);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertices.size(), 6u);
    // B's triangle starts at 3, right after A's vertices, as if the hollow piece were not there.
    EXPECT_EQ(m->getTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MeshCombinerTest, ChildrenWithoutMeshesMergeNothing) {
    GameObject& room = root();
    piece(room, "A", nullptr);
    piece(room, "B", nullptr);
    room.addComponent<MeshCombiner>().CombineChildren();
    auto m = merged(room);
    ASSERT_TRUE(m) << "the own filter is given a new empty mesh";
    EXPECT_TRUE(m->vertices.empty());
    // The name is given to a finished merge, so its absence tells this empty mesh from a merged
    // one.
    EXPECT_NE(m->name(), "CombineMesh");
}

TEST_F(MeshCombinerTest, CreateEventHearsTheMergedObjectAndFolderWhenAskedTo) {
    GameObject& room = root();
    piece(room, "A", strip(3));
    piece(room, "B", strip(3));
    MeshCombiner& c = room.addComponent<MeshCombiner>();
    c.combineToPrefab = true;
    c.folderPatch = "Assets/Merged";
    std::vector<std::string> heard;
    // Adding a listener returns a handle, and that handle is what removes it later.
    auto kept = c.add_createEvent([&](GameObject& g, const std::string& folder) { heard.push_back(g.name() + " " + folder); });
    auto gone = c.add_createEvent([&](GameObject&, const std::string&) { heard.push_back("removed"); });
    EXPECT_TRUE(c.remove_createEvent(gone));
    // Removing is not an error the second time: the handle is no longer known and the call returns
    // false.
    EXPECT_FALSE(c.remove_createEvent(gone));
    // In JSON the event is written as its number of listeners. Two were added and one removed,
    // which leaves 1.
    EXPECT_EQ(fieldsToJson(c)["createEvent"], 1);
    c.CombineChildren();
    // A single entry means that the event fired once and that the removed listener stayed silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"Room Assets/Merged"}));
}

TEST_F(MeshCombinerTest, DestroyChildrenTakesEveryMeshBelowButNotTheObject) {
    GameObject& room = root();
    // Refs are used because the checks come after the objects may be gone.
    Ref<GameObject> a = &piece(room, "A", strip(3));
    Ref<GameObject> b = &piece(*a, "B", strip(3));  // below another mesh: goes with it
    Ref<GameObject> bare = &GameObject::create("Bare");
    bare->transform().setParent(&room.transform());
    // Gives the room a filter of its own, to show that the object carrying the combiner is spared
    // even when it has one.
    room.addComponent<MeshFilter>();
    room.addComponent<MeshCombiner>().DestroyChildren();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(bare);
    EXPECT_FALSE(room.destroyed());
}

// ---- at load, in the game ----

class MeshCombinerAtLoadTest : public MeshCombinerTest {
protected:
    MeshCombiner* combiner = nullptr;
    GameObject* room = nullptr;

    // Builds a room of two pieces, 6 + 3 vertices, and runs the frame in which the merge happens.
    // `arrange` may be null. It runs before the combiner is added, so whatever it changes is in
    // place when the merge looks at the pieces.
    void build(const std::function<void(GameObject&)>& arrange) {
        room = &root();
        piece(*room, "A", strip(6), {1, 0, 0});
        piece(*room, "B", strip(3), {0, 0, 1});
        if (arrange) arrange(*room);
        combiner = &room->addComponent<MeshCombiner>();
        // Has to be set before the first frame, since that is when the merge takes place.
        combiner->combineOnStart = true;
        frames(1);
    }
    // `name` must be a child that exists, as the result of find() is used unchecked.
    MeshRenderer* rendererOf(const char* name) const {
        return room->transform().find(name)->gameObject().getComponent<MeshRenderer>();
    }
};

TEST_F(MeshCombinerAtLoadTest, MergesOnTheFirstFrameAndSwitchesTheChildrenOffButNotTheirColliders) {
    build(nullptr);
    ASSERT_TRUE(merged(*room));
    EXPECT_EQ(merged(*room)->vertices.size(), 9u);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(rendererOf(name)->enabled());
        EXPECT_TRUE(room->transform().find(name)->gameObject().getComponent<BoxCollider>()->enabled());
    }
    // One entry for each piece that went into the merge, here A and B.
    EXPECT_EQ(fieldsToJson(*combiner)["_merged"].size(), 2u);
}

TEST_F(MeshCombinerAtLoadTest, APieceThatMovesIsDrawnOnItsOwnAgainAndLeavesTheMerge) {
    build(nullptr);
    // Nothing tells the combiner about the move. It has to notice within the next frame that the
    // piece is no longer where it was merged.
    room->transform().find("A")->setLocalPosition({3, 0, 0});
    frames(1);
    EXPECT_TRUE(rendererOf("A")->enabled());
    EXPECT_FALSE(rendererOf("B")->enabled());
    ASSERT_TRUE(merged(*room));
    // B's three vertices are what is left of the nine. The merge stands even with one piece in it,
    // unlike a direct call on a single child, which merges nothing.
    EXPECT_EQ(merged(*room)->vertices.size(), 3u);
    // B stands at z = 1, so its first vertex shows that B, and not A, stayed in the merge.
    EXPECT_EQ(merged(*room)->vertices[0], glm::vec3(0, 0, 1));
}

TEST_F(MeshCombinerAtLoadTest, WhatCannotBeMergedAtLoadIsOneLogLineAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> arrange;
        const char* line;
    };
    const Case cases[] = {
        {"not at the origin", [](GameObject& r) { r.transform().setPosition({0, 1, 0}); },
         "MeshCombiner on '/Room': the merged vertices are world positions, so the object must stand at the origin, "
         "unturned and unscaled; nothing merged."},
        {"a piece that moves", [](GameObject& r) { r.transform().find("B")->gameObject().addComponent<Animator>(); },
         "MeshCombiner on '/Room': '/Room/B' moves (an Animator on it); merge only still pieces; nothing merged."},
        {"another material",
         [](GameObject& r) { r.transform().find("B")->gameObject().getComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>()); },
         "MeshCombiner on '/Room': '/Room/B' is drawn with other materials than the first piece; the merge takes the "
         "first piece's for all; nothing merged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a line from an earlier one cannot satisfy this check.
        Log::clear();
        build(c.arrange);
        EXPECT_TRUE(logged(c.line)) << lastLog();
        EXPECT_FALSE(merged(*room));
        // A refused merge must leave the pieces drawing themselves, or the room would vanish.
        EXPECT_TRUE(rendererOf("A")->enabled());
        // Destroyed at once, so the next case does not build its '/Room' beside this one.
        destroyImmediate(*room);
    }
}

TEST_F(MeshCombinerAtLoadTest, SwitchedOffForComparisonItMergesNothing) {
    MeshCombiner::setCombineOnLoad(false);
    build(nullptr);
    // The switch is static and outlives this test, so it is turned on again straight after the
    // build, before the checks. Left off, it would keep later tests from merging.
    MeshCombiner::setCombineOnLoad(true);
    EXPECT_FALSE(merged(*room));
    EXPECT_TRUE(rendererOf("A")->enabled());
}

// ---- the house ----

class HouseMergeTest : public test::EngineHarness {
protected:
    // Points the harness at the game's real content, so these checks run on the house as it is
    // built and depend on the names and paths in it.
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }
    void SetUp() override {
        EngineHarness::SetUp();
        loadLevel(19);
        runFor(1);  // the level under way: what was merged has stayed merged
    }
};

TEST_F(HouseMergeTest, TheRoomsStillFurnitureIsOneMeshAndStillBlocksTheMother) {
    struct Room {
        const char* path;
        std::vector<const char*> pieces;  // below it
    };
    const Room rooms[] = {
        {"/3DScene/DiningRoom", {"Table", "ChairLeft", "ChairRight", "ChairFar"}},
        {"/3DScene/LivingRoom/Furniture", {"Fireplace", "Sofa", "Tv", "Plant"}},
        {"/3DScene/Kitchen/CupboardInsides", {"Inside1", "Inside2", "Inside3", "Inside4"}},
        {"/3DScene/Bedroom/Walls", {"BedroomWallNear", "BedroomWallSide", "BedroomWallPost"}},
        {"/3DScene/Garden/Fence",
         {"StreetFenceLeft", "StreetFenceRight", "FarFence", "NearFence", "YardFence", "RunFenceNear", "RunFenceFar", "RunFenceBack"}},
    };
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.path);
        GameObject* g = GameObject::find(r.path);
        ASSERT_TRUE(g);
        auto* filter = g->getComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        EXPECT_EQ(filter->sharedMesh->name(), "CombineMesh");
        // The pieces' own vertex counts are added up and must equal the merged mesh's. A piece
        // left out of the merge, or one merged but not listed above, would make the two differ.
        std::size_t vertices = 0;
        for (const char* p : r.pieces) {
            SCOPED_TRACE(p);
            GameObject& piece = g->transform().find(p)->gameObject();
            EXPECT_FALSE(piece.getComponent<MeshRenderer>()->enabled());
            // Not each piece has to have a box, but one that is there must still be switched on,
            // since merging affects drawing alone.
            if (auto* box = piece.getComponent<BoxCollider>()) {
                EXPECT_TRUE(box->enabled());
            }
            vertices += piece.getComponent<MeshFilter>()->sharedMesh->vertices.size();
        }
        EXPECT_EQ(filter->sharedMesh->vertices.size(), vertices);
        EXPECT_TRUE(g->getComponent<MeshRenderer>()->enabled());
    }

    // She walks at merged pieces from the camera's side and stops at their edges.
    GameObject* mother = GameObject::find("/3DScene/Mother");
    ASSERT_TRUE(mother);
    auto* body = mother->getComponent<CharacterController>();
    for (const char* solid : {"/3DScene/DiningRoom/Table", "/3DScene/LivingRoom/Furniture/Sofa",
                              "/3DScene/Bedroom/Walls/BedroomWallNear", "/3DScene/Garden/Fence/NearFence"}) {
        SCOPED_TRACE(solid);
        Bounds box = GameObject::find(solid)->getComponent<BoxCollider>()->bounds();
        // Puts her 1.2 units in front of the box's near face, level with its middle in x, so
        // walking along +z leads straight into it.
        mother->transform().setPosition({box.center.x, 0.05f, box.min().z - 1.2f});
        frames(1);
        // 30 moves of 0.1 ask for 3 units, far more than the 1.2 to the face, so without a working
        // collider she would end up beyond it.
        for (int i = 0; i < 30; ++i) body->Move({0, 0, 0.1f});
        // Together the two limits place her 0.25 to 0.45 in front of the face: not inside the
        // piece, and not held up long before reaching it.
        EXPECT_LT(mother->transform().position().z, box.min().z - 0.25f);
        EXPECT_GT(mother->transform().position().z, box.min().z - 0.45f) << "she walked up to it";
    }
}

}  // namespace
}  // namespace ovalune
