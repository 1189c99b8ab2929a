// ThirdPersonCameraTest: the follow camera jumps to its place when it comes on, then eases after a
// walking target at the same pace whatever the frame rate, always looking at it; without a target
// it says so once and moves nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/packages/ThirdPersonCamera.h"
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

}  // namespace
}  // namespace ovalune
