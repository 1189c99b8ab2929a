// OnScreenControlsTest: the joystick follows the pointer from its centre and rests when released;
// the on-screen action button presses the character's action input in the frame of the tap.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/VirtualButton.h"
#include "engine/packages/VirtualInput.h"
#include "engine/packages/VirtualJoystick.h"
#include "engine/physics/PointerSystem.h"
#include "engine/ui/UiKit.h"

namespace ovalune {
namespace {

/// Notes the frames in which its object's action input reads pressed.
class ActionProbe : public Behaviour {
    OVALUNE_COMPONENT(ActionProbe)

public:
    // The input is polled once per update, so a press that stayed down over several frames would
    // leave several entries.
    void Update() override {
        if (getComponent<MovementInput>()->actionDown()) downFrames.push_back(Time::frameCount());
    }
    std::vector<std::int64_t> downFrames;
};
OVALUNE_REGISTER_COMPONENT(ActionProbe)

class OnScreenControlsTest : public test::UiFixture {};

TEST_F(OnScreenControlsTest, JoystickDeflectsFromItsCentreUpToItsRangeAndRestsOnRelease) {
    RectTransform& rt = element("Joystick", *canvas, {.size = {200, 200}, .position = {-440, -160}});
    rt.gameObject().addComponent<Image>();
    VirtualJoystick& stick = rt.gameObject().addComponent<VirtualJoystick>();
    // The element's position is an offset from the middle of the canvas, so the same offset added
    // to kCentre gives the stick's middle in pointer coordinates.
    const glm::vec2 centre = kCentre + glm::vec2(-440, -160);
    frames(1);

    // The stick is 200 wide, so full deflection lies 100 from its centre and 10 to the right reads
    // 10 / 100 = 0.1. The press is deliberately off centre: the value is measured from the stick's
    // centre, not from where the finger landed.
    press(centre + glm::vec2(10, 0));
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.1f, 1e-4f);
    EXPECT_TRUE(PointerSystem::pressClaimed()) << "the stick takes the press from colliders beneath";
    // The offset (30, -40) is 50 long, inside the range of 100, so both axes come through
    // unlimited as 0.3 and -0.4.
    moveTo(centre + glm::vec2(30, -40));
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.3f, 1e-4f);
    EXPECT_NEAR(VirtualInput::getAxis("Vertical"), -0.4f, 1e-4f);
    // 300 / 100 would be 3; the deflection is limited to 1.
    moveTo(centre + glm::vec2(0, 300));  // dragged off the stick: full deflection, no more
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0, 1e-4f);
    EXPECT_NEAR(VirtualInput::getAxis("Vertical"), 1, 1e-4f);
    release(centre + glm::vec2(0, 300));
    EXPECT_EQ(stick.value(), glm::vec2(0.0f));
    EXPECT_EQ(VirtualInput::getAxis("Vertical"), 0);
}

TEST_F(OnScreenControlsTest, TheActionButtonPressesTheActionInputInTheFrameOfTheTap) {
    Button& btn = button("btnAction", *canvas);
    btn.gameObject().addComponent<VirtualButton>();
    GameObject& mother = GameObject::create("Mother");
    // The probe uses its object's MovementInput without a null check, so this component has to be
    // there before the first frame runs.
    mother.addComponent<MovementInput>();
    ActionProbe& probe = mother.addComponent<ActionProbe>();
    frames(1);

    press(kCentre);
    EXPECT_TRUE(probe.downFrames.empty());
    // Pressing alone left the list empty; only the release over the button completes the tap. The
    // recorded frame must equal the current one, which shows that the input is seen without a
    // frame's delay.
    release(kCentre);  // the click
    ASSERT_EQ(probe.downFrames.size(), 1u);
    EXPECT_EQ(probe.downFrames[0], Time::frameCount());
    frames(2);
    EXPECT_EQ(probe.downFrames.size(), 1u) << "down for one frame only";

    // The button still receives the tap, but the character's own switch masks it, so the count
    // stays at 1.
    mother.getComponent<MovementInput>()->actionInput.useInput = false;
    tap(kCentre);
    EXPECT_EQ(probe.downFrames.size(), 1u) << "switched off";
}

}  // namespace
}  // namespace ovalune
