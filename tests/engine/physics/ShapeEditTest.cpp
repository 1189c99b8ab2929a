// ShapeEditTest: a shape field of a collider that stands still, assigned from code after the worlds
// have synced, is what the next query sees: the 2D and 3D worlds rebuild that shape although no
// transform moved.
#include <gtest/gtest.h>

#include <functional>

#include "support/EngineHarness.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/SphereCollider.h"

namespace ovalune {
namespace {

// Checks that a query made right after a collider's shape field is assigned already uses the new
// shape. Each table row adds a collider that misses a probe point and then edits it so that it
// covers that point. One loop walks the 2D rows with point queries and another the 3D rows with
// rays, and both query before the edit, straight after it and again after idle frames.
class ShapeEditTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Room", [] {});
    }
};

// The add function must create the collider that the edit function later looks up by type on the
// same object.
struct Edit {
    const char* name;
    std::function<void(GameObject&)> add;   // a shape that misses the probe point
    std::function<void(GameObject&)> edit;  // the same collider reaching it
    glm::vec2 probe;                        // 2D: point query; 3D: a ray along +z through (x, y)
};

// Each probe lies between the old and the new outline: a box of size 1 reaches 0.5 from the centre
// and one of size 4 reaches 2, so (1.5, 1.5) is covered only after the edit.
const Edit k2D[] = {
    {"BoxSize", [](GameObject& g) { g.addComponent<BoxCollider2D>().size = {1, 1}; },
     [](GameObject& g) { g.getComponent<BoxCollider2D>()->size = {4, 4}; }, {1.5f, 1.5f}},
    {"BoxOffset", [](GameObject& g) { g.addComponent<BoxCollider2D>().size = {1, 1}; },
     [](GameObject& g) { g.getComponent<BoxCollider2D>()->offset = {3, 0}; }, {3, 0}},
    {"CircleRadius", [](GameObject& g) { g.addComponent<CircleCollider2D>().radius = 0.5f; },
     [](GameObject& g) { g.getComponent<CircleCollider2D>()->radius = 2; }, {1.5f, 0}},
};

// Direction 0 lays the capsule along x, so it reaches 0.9 sideways; height 4 reaches 2 upwards,
// past the probe at 1.7.
const Edit k3D[] = {
    {"BoxSize", [](GameObject& g) { g.addComponent<BoxCollider>().size = {1, 1, 1}; },
     [](GameObject& g) { g.getComponent<BoxCollider>()->size = {4, 4, 4}; }, {1.5f, 1.5f}},
    {"BoxCenter", [](GameObject& g) { g.addComponent<BoxCollider>(); },
     [](GameObject& g) { g.getComponent<BoxCollider>()->center = {3, 0, 0}; }, {3, 0}},
    {"SphereRadius", [](GameObject& g) { g.addComponent<SphereCollider>().radius = 0.5f; },
     [](GameObject& g) { g.getComponent<SphereCollider>()->radius = 2; }, {1.5f, 0}},
    {"CapsuleDirection", [](GameObject& g) { g.addComponent<CapsuleCollider>(); },
     [](GameObject& g) { g.getComponent<CapsuleCollider>()->direction = 0; }, {0.9f, 0}},
    {"CapsuleHeight", [](GameObject& g) { g.addComponent<CapsuleCollider>(); },
     [](GameObject& g) { g.getComponent<CapsuleCollider>()->height = 4; }, {0, 1.7f}},
};

// The ray starts at z = -5, in front of the shapes here, whose greatest half depth is 2.
bool hit3D(glm::vec2 at) { return Physics::raycast(glm::vec3(at, -5), glm::vec3(0, 0, 1)).has_value(); }

TEST_F(ShapeEditTest, ShapeFieldAssignedFromCodeIsSeenByTheNextQuery) {
    for (const Edit& e : k2D) {
        SCOPED_TRACE(std::string("2D ") + e.name);
        GameObject& g = GameObject::create(e.name);
        e.add(g);
        // Lets the worlds take in the first shape, so that the edit changes a collider they
        // already hold.
        frames(3);
        ASSERT_EQ(Physics2D::overlapPoint(e.probe), nullptr);
        e.edit(g);
        // No frame may run between the edit and this query, or an ordinary per-frame update could
        // hide a missed rebuild.
        EXPECT_EQ(Physics2D::overlapPoint(e.probe), g.getComponent<Collider2D>());
        frames(2);
        EXPECT_EQ(Physics2D::overlapPoint(e.probe), g.getComponent<Collider2D>()) << "after idle frames";
        // The next row's object stands at the same place, so this one must be gone before it is
        // created.
        destroyImmediate(g);
    }
    for (const Edit& e : k3D) {
        SCOPED_TRACE(std::string("3D ") + e.name);
        GameObject& g = GameObject::create(e.name);
        e.add(g);
        frames(3);
        ASSERT_FALSE(hit3D(e.probe));
        e.edit(g);
        EXPECT_TRUE(hit3D(e.probe));
        frames(2);
        EXPECT_TRUE(hit3D(e.probe)) << "after idle frames";
        destroyImmediate(g);
    }
}

}  // namespace
}  // namespace ovalune
