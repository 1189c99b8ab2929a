// MotionHelpersTest: the spinning and drifting props, the orbiting camera and the fly-out's end.
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"
#include "world/CamRotation.h"
#include "world/GroundRotate.h"
#include "world/RotateCameraAround.h"
#include "world/RotateObjectC.h"
#include "world/SOMobileFXFlyOutGUI.h"
#include "world/SOmobileFX_MoveBy.h"
#include "world/SOmobileFX_Rotate.h"

namespace ovalune {
namespace {

// Builds small scenes, lets game time pass and compares the resulting transforms, active
// animations and object lifetimes with values worked out by hand. Each test creates its objects
// inside the loadBuilt callback and keeps pointers to them, then advances time with runFor and
// checks the outcome. Elapsed time adds up across the runFor calls of a test, so changing one
// duration shifts every later expectation.
class MotionHelpersTest : public test::EngineHarness {};

/// The angle in degrees between two rotations.
float angleBetween(glm::quat a, glm::quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

TEST_F(MotionHelpersTest, SpinnersTurnAtTheirRateAboutTheirAxes) {
    const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    GameObject *spin = nullptr, *ground = nullptr, *fxSpin = nullptr, *fxMove = nullptr;
    loadBuilt("Props", [&] {
        spin = &GameObject::create("Spin");
        // The tilt makes a turn about the object's own axis differ from one about the world axis,
        // so a mix-up of the two cannot pass.
        spin->transform().setRotation(tilt);
        RotateObjectC& r = spin->addComponent<RotateObjectC>();
        r.rotateY = 0;
        r.rotateZ = 20;
        ground = &GameObject::create("Turntable");
        ground->transform().setRotation(tilt);
        ground->addComponent<GroundRotate>();
        fxSpin = &GameObject::create("FxSpin");
        fxSpin->transform().setRotation(tilt);
        fxSpin->addComponent<SOmobileFX_Rotate>().rotation = {0, 0, 10};
        fxMove = &GameObject::create("FxMove");
        // A quarter turn about y points local +z along world +x, so movement in the wrong space
        // would show up in z.
        fxMove->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        fxMove->addComponent<SOmobileFX_MoveBy>().moveby = {0, 0, 2};
        GameObject::create("Marker").addComponent<CamRotation>();
    });
    // Start poses are read after loading, so any movement during the load does not count towards
    // the two measured seconds.
    const glm::quat spin0 = spin->transform().rotation(), ground0 = ground->transform().rotation();
    const glm::quat fx0 = fxSpin->transform().rotation();
    const glm::vec3 move0 = fxMove->transform().position();
    runFor(2);

    // Own axes: the tilted object turns about its own z.
    EXPECT_NEAR(angleBetween(spin0 * glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1)),
                             spin->transform().rotation()), 0.0f, 0.05f);
    // Multiplying on the right applies the turn in the object's own axes: 10 degrees a second for
    // 2 seconds gives 20. The ground check below multiplies on the left, for world axes.
    EXPECT_NEAR(angleBetween(fx0 * glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)),
                             fxSpin->transform().rotation()), 0.0f, 0.05f);
    // The world vertical, whatever the tilt: 5 degrees a second.
    EXPECT_NEAR(angleBetween(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0)) * ground0,
                             ground->transform().rotation()), 0.0f, 0.05f);
    // Along its own forward, which faces world +x.
    glm::vec3 moved = fxMove->transform().position() - move0;
    // 2 units a second for 2 seconds gives 4.
    EXPECT_NEAR(moved.x, 4.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
    EXPECT_EQ(fxMove->getComponent<SOmobileFX_MoveBy>()->singleTransform(), &fxMove->transform());
}

TEST_F(MotionHelpersTest, OrbitingCameraFacesItsTargetAndGoesRoundOnceIn36Seconds) {
    GameObject *cam = nullptr, *target = nullptr;
    RotateCameraAround* orbit = nullptr;
    loadBuilt("Orbit", [&] {
        target = &GameObject::create("Target");
        target->transform().setPosition({1, 0, 1});
        cam = &GameObject::create("Cam");
        // Relative to the target this is (0, 2, 5): an orbit of radius 5 at height 2. A quarter
        // turn makes it (5, 2, 0), which is world (6, 2, 1).
        cam->transform().setPosition({1, 2, 6});
        orbit = &GameObject::create("Orbit").addComponent<RotateCameraAround>();
        orbit->cam = cam;
        orbit->ObjectLookAt = &target->transform();
    });
    runFor(9);  // a quarter of the way round: from +z of the target to +x
    glm::vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 6.0f, 0.05f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 0.05f);
    glm::vec3 toTarget = glm::normalize(target->transform().position() - p);
    // A dot product of 0.999 allows about 2.6 degrees of aiming error.
    EXPECT_GT(glm::dot(cam->transform().forward(), toTarget), 0.999f);
    // 9 + 27 = 36 seconds, a full circle back to the starting x and z.
    runFor(27);
    p = cam->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.z, 6.0f, 0.05f);

    // Without a target it stands still.
    orbit->ObjectLookAt = nullptr;
    runFor(1);
    EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(MotionHelpersTest, FlyOutEndPlaysTheOtherAnimationAndRemovesTheElementTwoSecondsLater) {
    GameObject *element = nullptr, *other = nullptr, *bare = nullptr;
    loadBuilt("Menu", [&] {
        other = &GameObject::create("Curtain");
        Animation& a = other->addComponent<Animation>();
        // With automatic play off, only the fly-out's end can have started this clip when
        // isPlaying is checked.
        a.playAutomatically = false;
        a.clip = AnimationClip::fromJson("CurtainIn", Json::parse(R"({"length": 1,
            "curves": [{"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 5, 0]]]}]})"));
        element = &GameObject::create("Title");
        Animation& fly = element->addComponent<Animation>();
        // The fly-out reports its end with an event, as content does.
        fly.clip = AnimationClip::fromJson("FlyOut", Json::parse(R"({"length": 0.5,
            "events": [{"time": 0.5, "function": "FlyOutEnded"}]})"));
        element->addComponent<SOMobileFXFlyOutGUI>().animatedObject = other;
        bare = &GameObject::create("NoTarget");
        bare->addComponent<SOMobileFXFlyOutGUI>();
    });
    // The raw pointers must not be followed once their objects are destroyed; a Ref turns false
    // instead and can be tested.
    Ref<GameObject> elementRef = element, bareRef = bare;
    // The event fires at 0.5 seconds, so the one-second curtain clip is still running at 0.6.
    runFor(0.6);
    EXPECT_TRUE(other->getComponent<Animation>()->isPlaying());
    // At 2.4 seconds the element is just short of its removal, due at about 2.5; the next step, to
    // 2.7, passes it.
    runFor(1.8);
    EXPECT_TRUE(elementRef);
    runFor(0.3);
    EXPECT_FALSE(elementRef);

    // No animated object: one log line, and the element still goes.
    bare->getComponent<SOMobileFXFlyOutGUI>()->FlyOutEnded();
    EXPECT_NE(lastLog().find("SOMobileFXFlyOutGUI"), std::string::npos);
    // The delay counts from the direct call above, as this object has no clip to raise the event.
    runFor(2.1);
    EXPECT_FALSE(bareRef);
}

}  // namespace
}  // namespace ovalune
