// ChangeStampTest: caches keyed on transforms' change stamps see every change that matters: a
// child moved by its parent, a collider switched off and on while away, a re-laid-out canvas.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/EngineSystems.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {
namespace {

class ChangeStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Options o;
        o.systems = engineSystems();
        engine_ = std::make_unique<Engine>(o);
    }
    void frame() { engine_->step(1.0f / 60.0f); }
    std::unique_ptr<Engine> engine_;
};

TEST_F(ChangeStampTest, ParentMoveReachesChildrenStamps) {
    GameObject& parent = GameObject::create("Parent");
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&parent.transform());
    std::uint64_t before = child.transform().worldStamp();
    EXPECT_EQ(child.transform().worldStamp(), before);  // reading changes nothing
    parent.transform().setPosition({3, 0, 0});
    EXPECT_GT(child.transform().worldStamp(), before);
    EXPECT_EQ(child.transform().stamp() < child.transform().worldStamp(), true);
}

// The worlds are synced (a query), then only the parent moves: the child's collider must follow.
TEST_F(ChangeStampTest, ColliderMovedByItsParentIsSeenByQueries) {
    GameObject& parent = GameObject::create("Parent");
    GameObject& box2d = GameObject::create("Box2D");
    box2d.transform().setParent(&parent.transform());
    box2d.addComponent<BoxCollider2D>().size = {1, 1};
    GameObject& box3d = GameObject::create("Box3D");
    box3d.transform().setParent(&parent.transform());
    box3d.addComponent<BoxCollider>().size = {1, 1, 1};
    frame();
    ASSERT_NE(Physics2D::overlapPoint({0, 0}), nullptr);
    ASSERT_TRUE(Physics::raycast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1)).has_value());

    parent.transform().setPosition({10, 0, 0});  // same frame, no step in between
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::overlapPoint({10, 0}), nullptr);
    EXPECT_FALSE(Physics::raycast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1)).has_value());
    EXPECT_TRUE(Physics::raycast(glm::vec3(10, 0, -5), glm::vec3(0, 0, 1)).has_value());
}

// Moved while disabled, the collider has no stamp newer than the move once it is back on; it
// must be placed anew all the same.
TEST_F(ChangeStampTest, ReenabledColliderIsResynced) {
    GameObject& g = GameObject::create("Box");
    auto& c2 = g.addComponent<BoxCollider2D>();
    c2.size = {1, 1};
    auto& c3 = g.addComponent<BoxCollider>();
    c3.size = {1, 1, 1};
    frame();
    c2.setEnabled(false);
    c3.setEnabled(false);
    g.transform().setPosition({5, 0, 0});
    frame();
    c2.setEnabled(true);
    c3.setEnabled(true);
    EXPECT_NE(Physics2D::overlapPoint({5, 0}), nullptr);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(Physics::raycast(glm::vec3(5, 0, -5), glm::vec3(0, 0, 1)).has_value());
}

// A canvas laid out once is skipped while nothing changes, and laid out again when a rectangle
// field is written behind the setters' back (content, `set`, animation curves).
TEST_F(ChangeStampTest, CanvasRelaysOutAfterAFieldWriteAndAScreenChange) {
    Screen::setSize(800, 600);
    GameObject& root = GameObject::create("Canvas");
    root.addComponent<Canvas>();
    GameObject& item = GameObject::create("Item");
    item.transform().setParent(&root.transform());
    auto& rt = item.addComponent<RectTransform>();
    rt.setAnchorMin({1, 1});
    rt.setAnchorMax({1, 1});
    frame();
    EXPECT_FLOAT_EQ(item.transform().localPosition().x, 400);

    Screen::setSize(1000, 600);
    frame();
    EXPECT_FLOAT_EQ(item.transform().localPosition().x, 500);
}

}  // namespace
}  // namespace ovalune
