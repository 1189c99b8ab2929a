// ThirdPersonMovementTest: the character walks with the joystick's and the keyboard's axes through
// its controller with gravity, turns towards where she walks, steers relative to the camera, and
// stops along an axis whose input is switched off.
#include <gtest/gtest.h>

#include "CharacterKit.h"
#include "engine/input/InputSource.h"
#include "engine/packages/VirtualJoystick.h"
#include "engine/render/Camera.h"

namespace ovalune {
namespace {

class ThirdPersonMovementTest : public test::CharacterKit {};

TEST_F(ThirdPersonMovementTest, SwitchingTheVerticalInputOffStopsForwardMovement) {
    floor();
    makeMother({0, 0.5f, 0});  // half a unit above the floor: gravity brings her down
    VirtualJoystick& stick = GameObject::create("Joystick").addComponent<VirtualJoystick>();
    MovementInput& input = *mother->getComponent<MovementInput>();

    stick.setValue({0, 1});
    runFor(1.0);
    EXPECT_NEAR(motherAt().z, 2.5f, 0.1f);
    EXPECT_NEAR(motherAt().y, kStandY, 0.01f) << "fell onto the floor";
    EXPECT_TRUE(mother->getComponent<CharacterController>()->isGrounded());

    input.verticalInput.useInput = false;
    float z = motherAt().z;
    runFor(1.0);
    EXPECT_NEAR(motherAt().z, z, 1e-3f) << "forward input off: she stands";

    stick.setValue({1, 1});  // sideways still steers
    runFor(0.5);
    EXPECT_NEAR(motherAt().z, z, 1e-3f);
    EXPECT_GT(motherAt().x, 0.5f);

    // What the game does when time runs out: both inputs off, the stick at rest. The keyboard
    // no longer moves her either.
    input.horizontalInput.useInput = false;
    stick.setRestPosition();
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), 0);
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 0);
    InputSource::key(KeyCode::W, true);
    InputSource::key(KeyCode::D, true);
    glm::vec3 at = motherAt();
    runFor(1.0);
    EXPECT_NEAR(glm::distance(motherAt(), at), 0, 1e-3f);
    EXPECT_EQ(input.move(), glm::vec2(0.0f));

    input.verticalInput.useInput = true;  // and on again: the held W key walks her
    runFor(1.0);
    EXPECT_GT(motherAt().z, at.z + 1.5f);
}

TEST_F(ThirdPersonMovementTest, SheTurnsTowardsWhereSheWalksRelativeToTheCamera) {
    floor();
    makeMother({0, 0, 0});
    GameObject& cam = GameObject::create("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.transform().setPosition({-5, 3, 0});
    cam.transform().lookAt({0, 0, 0});  // looking along +x, down at her

    VirtualInput::setAxis("Vertical", 1);  // "away from the camera" is +x
    runFor(1.0);
    EXPECT_NEAR(motherAt().x, 2.5f, 0.1f);
    EXPECT_NEAR(motherAt().z, 0, 1e-3f);
    EXPECT_NEAR(glm::distance(mother->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-3f);

    VirtualInput::setAxis("Vertical", 0);
    VirtualInput::setAxis("Horizontal", -1);  // the camera's left is +z
    frames(1);
    float yaw = glm::degrees(std::atan2(mother->transform().forward().x, mother->transform().forward().z));
    EXPECT_GT(yaw, 80.0f) << "turns at a limited rate, not at once";
    runFor(0.5);
    EXPECT_NEAR(glm::distance(mother->transform().forward(), glm::vec3(0, 0, 1)), 0, 1e-3f);
    EXPECT_NEAR(mother->transform().up().y, 1, 1e-4f) << "stays upright";
}

}  // namespace
}  // namespace ovalune
