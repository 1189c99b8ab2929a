// ThirdPersonCameraTest: the follow camera jumps to its place when it comes on, then eases after a
// walking target at the same pace whatever the frame rate, looking at it or keeping its rest
// rotation; without a target, or with one switched off, it moves nothing; tagged scenery between it
// and the target is hidden or faded, and shown again once out of the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/packages/ThirdPersonCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class ThirdPersonCameraTest : public test::EngineHarness {
protected:
    /// A rig on its own object driving a camera elsewhere, as a level's rig drives the game camera.
    void build(float followSpeed, bool withTarget = true) {
        loadBuilt("Street", [=, this] {
            walker = &GameObject::create("Walker").transform();
            walker->setPosition({10, 0, 20});
            cam = &GameObject::create("Camera").transform();
            GameObject& rigObj = GameObject::create("Rig");
            rig = &rigObj.addComponent<ThirdPersonCamera>();
            if (withTarget) rig->target = walker;
            rig->cameraTransform = cam;
            rig->offset = {0, 4, -6};
            rig->lookOffset = {0, 1, 0};
            rig->followSpeed = followSpeed;
        });
    }
    /// Angle in degrees between where the camera looks and the target's look point.
    float aimError() const {
        glm::vec3 to = glm::normalize(walker->position() + glm::vec3(0, 1, 0) - cam->position());
        return glm::degrees(std::acos(std::clamp(glm::dot(to, cam->forward()), -1.0f, 1.0f)));
    }
    Transform *walker = nullptr, *cam = nullptr;
    ThirdPersonCamera* rig = nullptr;
};

TEST_F(ThirdPersonCameraTest, JumpsToItsPlaceThenEasesAfterTheTargetLookingAtIt) {
    build(6);
    EXPECT_NEAR(glm::distance(cam->position(), glm::vec3(10, 4, 14)), 0, 1e-4) << "placed at once, not glided";
    EXPECT_LT(aimError(), 0.1f);

    walker->setPosition({20, 0, 20});
    frames(1);
    float gap = glm::distance(cam->position(), glm::vec3(20, 4, 14));
    EXPECT_GT(gap, 8.0f) << "one frame closes only a share of a 10 m jump";
    EXPECT_LT(gap, 10.0f);
    EXPECT_LT(aimError(), 0.1f) << "it looks at the target while it glides";
    runFor(1.5);
    EXPECT_LT(glm::distance(cam->position(), glm::vec3(20, 4, 14)), 0.01f);

    // Switched off and on again (a level's rig), it jumps rather than gliding from where it was.
    rig->gameObject().setActive(false);
    walker->setPosition({-30, 0, 5});
    rig->gameObject().setActive(true);
    frames(1);
    EXPECT_NEAR(glm::distance(cam->position(), glm::vec3(-30, 4, -1)), 0, 1e-4);
}

TEST_F(ThirdPersonCameraTest, TheEaseTakesTheSameTimeAtAnyFrameRate) {
    struct Case {
        double dt;
    };
    std::vector<float> gaps;
    for (Case c : {Case{1.0 / 30}, Case{1.0 / 60}, Case{1.0 / 144}}) {
        build(4);
        walker->setPosition({20, 0, 20});
        runFor(0.5, c.dt);
        gaps.push_back(glm::distance(cam->position(), glm::vec3(20, 4, 14)));
    }
    // 10 m * exp(-4 * 0.5) = 1.35 m left after half a second.
    for (float g : gaps) EXPECT_NEAR(g, 1.35f, 0.05f);
}

TEST_F(ThirdPersonCameraTest, WithoutATargetItSaysSoOnceAndLeavesTheCamera) {
    build(6, false);
    cam->setPosition({1, 2, 3});
    frames(5);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(),
                         "/Rig: ThirdPersonCamera has no target to follow; set its target"),
              1);
    EXPECT_EQ(cam->position(), glm::vec3(1, 2, 3));
}

TEST_F(ThirdPersonCameraTest, AFixedRotationKeepsItsYawWhileItEases) {
    build(4);
    rig->fixedRotation = true;
    frames(1);
    const glm::quat rest = cam->rotation();
    EXPECT_NEAR(cam->forward().x, 0, 1e-5f);
    EXPECT_NEAR(glm::degrees(std::asin(-cam->forward().y)), glm::degrees(std::atan(3.0f / 6.0f)), 0.01f)
        << "pitched down from the offset to the look point";

    walker->setPosition({22, 0, 23});  // sideways and away: an aiming camera would turn
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_NEAR(glm::dot(cam->rotation(), rest), 1, 1e-6f) << "frame " << i;
    }
    EXPECT_GT(glm::distance(cam->position(), glm::vec3(22, 4, 17)), 0.5f) << "still easing";
    runFor(3);
    EXPECT_LT(aimError(), 0.1f) << "at rest the target is where it looks";
}

TEST_F(ThirdPersonCameraTest, ASwitchedOffTargetLeavesTheCameraUntilItComesOnThenItJumps) {
    build(6);
    // The rest pose of the scene (a 2D level's camera, framing its room) while the player is off.
    walker->gameObject().setActive(false);
    cam->setPosition({1, 2, 3});
    cam->setRotation(glm::quat(1, 0, 0, 0));
    frames(10);
    EXPECT_EQ(cam->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(cam->rotation(), glm::quat(1, 0, 0, 0));
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("ThirdPersonCamera"), std::string::npos) << line;

    walker->setPosition({-4, 0, 8});
    walker->gameObject().setActive(true);
    frames(1);
    EXPECT_NEAR(glm::distance(cam->position(), glm::vec3(-4, 4, 2)), 0, 1e-4) << "jumps, no swoop from the rest pose";
}

class ThirdPersonCameraCutAwayTest : public ThirdPersonCameraTest {
protected:
    /// A box of `size` centred at `at` with one shared material; tagged "CutAway" when `tagged`.
    GameObject& wall(const char* name, glm::vec3 at, glm::vec3 size, bool tagged) {
        GameObject& g = GameObject::create(name);
        if (tagged) g.setTag("CutAway");
        g.transform().setPosition(at);
        g.addComponent<MeshFilter>().sharedMesh = Mesh::cube(size);
        g.addComponent<MeshRenderer>().setSharedMaterial(wallMaterial);
        return g;
    }
    std::shared_ptr<Material> wallMaterial = [] {
        auto m = std::make_shared<Material>();
        m->setColor({0.9f, 0.8f, 0.7f, 1});
        return m;
    }();
};

TEST_F(ThirdPersonCameraCutAwayTest, AWallInTheWayIsCutWhileItBlocksThenShownAgain) {
    struct Case {
        float alpha;  // 0 hides
    };
    for (Case c : {Case{0}, Case{0.3f}}) {
        SCOPED_TRACE(c.alpha);
        GameObject *near = nullptr, *window = nullptr, *picture = nullptr, *plain = nullptr, *far = nullptr,
                   *branch = nullptr;
        loadBuilt("Walls", [&, this] {
            walker = &GameObject::create("Walker").transform();
            cam = &GameObject::create("Camera").transform();
            rig = &cam->gameObject().addComponent<ThirdPersonCamera>();
            rig->target = walker;
            rig->offset = {0, 4, -6};
            rig->fixedRotation = true;
            rig->followSpeed = 0;
            rig->cutAwayTag = "CutAway";
            rig->cutAwayAlpha = c.alpha;
            near = &wall("Near", {0, 1.5f, -2}, {4, 3, 0.2f}, true);  // the line of sight crosses it at 2 m up
            near->addComponent<BoxCollider>().size = {4, 3, 0.2f};
            window = &wall("Window", {1, 1.8f, -2.1f}, {0.8f, 0.8f, 0.05f}, false);
            window->transform().setParent(&near->transform());  // a child goes with its wall
            picture = &wall("Picture", {-1.5f, 1.5f, -2.12f}, {0.6f, 0.6f, 0.04f}, true);  // on it, off the sights
            plain = &wall("Untagged", {0, 1.5f, -3}, {4, 3, 0.2f}, false);
            far = &wall("Far", {0, 1.5f, 4}, {4, 3, 0.2f}, true);  // behind the target: never in the way
            branch = &wall("Branch", {3, 4, -6}, {1, 1, 1}, true);  // beside the camera, 2.5 m from it
        });
        auto hidden = [](GameObject* g) { return !g->getComponent<MeshRenderer>()->enabled(); };
        auto cut = [&](GameObject* g) {
            MeshRenderer* r = g->getComponent<MeshRenderer>();
            if (c.alpha == 0) return !r->enabled();
            EXPECT_TRUE(r->enabled());
            return r->sharedMaterial() != wallMaterial;
        };
        frames(1);
        EXPECT_TRUE(cut(near));
        EXPECT_TRUE(cut(window));
        EXPECT_TRUE(cut(picture)) << "what lies within a cut piece goes with it";
        // A press goes through to what the player sees.
        auto pressed = [&] {
            glm::vec3 toWall = glm::normalize(glm::vec3(0, 1.5f, -2) - cam->position());
            auto hit = Physics::raycast(cam->position(), toWall, 20, Physics::DefaultRaycastLayers);
            return hit && &hit->collider->gameObject() == near;
        };
        EXPECT_FALSE(pressed());
        EXPECT_FALSE(cut(plain)) << "only tagged scenery is cut";
        EXPECT_FALSE(cut(far));
        EXPECT_FALSE(cut(branch)) << "out of the way and not next to the camera";
        if (c.alpha > 0) {
            auto faded = near->getComponent<MeshRenderer>()->sharedMaterial();
            EXPECT_NEAR(faded->color().a, 0.3f, 1e-5f);
            EXPECT_NEAR(faded->color().r, 0.9f, 1e-5f);
            EXPECT_EQ(wallMaterial->color().a, 1) << "the shared material keeps its look";
        }

        walker->setPosition({8, 0, 0});  // the wall ends at x 2: no longer in the way
        frames(1);
        EXPECT_FALSE(cut(near));
        EXPECT_FALSE(cut(window));
        EXPECT_FALSE(cut(picture));
        EXPECT_EQ(near->getComponent<MeshRenderer>()->sharedMaterial(), wallMaterial);
        EXPECT_EQ(near->layer(), 0);

        walker->setPosition({2.2f, 0, 0});  // just past its end, within the sight lines' margin
        frames(1);
        EXPECT_TRUE(cut(near));
        EXPECT_TRUE(hidden(branch)) << "next to the camera it would fill the view: hidden, even where others fade";
        EXPECT_EQ(branch->getComponent<MeshRenderer>()->sharedMaterial(), wallMaterial);
        rig->setEnabled(false);  // another camera takes over: it sees the scenery whole
        frames(1);
        EXPECT_FALSE(cut(near));
        EXPECT_FALSE(cut(window));
        EXPECT_FALSE(hidden(branch));
        EXPECT_TRUE(pressed()) << "shown again, it takes presses again";
    }
}

}  // namespace
}  // namespace ovalune
