// PointerSystemTest: press, drag and release on colliders (the pressed object keeps the gesture),
// which collider is under the pointer (never one on the "Ignore Raycast" layer), the UI's claim on
// a press, and the 3D fallback.
#include <gtest/gtest.h>

#include "Probe2D.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PointerSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {
namespace {

using test::Probe2D;

// Drives the pointer through InputSource and runs whole engine frames, then reads what the scene's
// Probe2D components recorded. A press or release first moves the pointer, then queues the button
// change, then runs one frame so that the pointer system acts on both together. The record is
// static and shared by the probes; SetUp clears it once per test, so expectations count everything
// since the test began. Parameterised suites below reuse the same helpers to check stacking order
// and which objects can be hit, and the last tests cover claimed presses, the 3D raycaster and a
// scene with no main camera.
class PointerTest : public test::Physics2DFixture {
protected:
    void press(glm::vec2 world) {
        pointAt(world);
        InputSource::pointerButton(0, true);
        frames(1);
    }
    void release(glm::vec2 world) {
        pointAt(world);
        InputSource::pointerButton(0, false);
        frames(1);
    }
    /// The objects that heard the last press, in order.
    static std::vector<std::string> pressedBy() {
        std::vector<std::string> out;
        for (const auto& h : Probe2D::heard())
            if (h.event == "MouseDown") out.push_back(h.self);
        return out;
    }
};

TEST_F(PointerTest, PressDragAndReleaseStayWithThePressedObject) {
    box("Cake", {0, 0}, {1, 1});
    box("Plate", {3, 0}, {1, 1});
    press({0, 0});
    EXPECT_EQ(Probe2D::count("MouseDown", "Cake"), 1);
    EXPECT_EQ(Probe2D::count("MouseDrag", "Cake"), 0) << "no drag in the frame of the press";
    pointAt({3, 0});  // off the cake, over the plate
    frames(5);
    EXPECT_EQ(Probe2D::count("MouseDrag", "Cake"), 5) << "every frame while held";
    release({3, 0});
    EXPECT_EQ(Probe2D::count("MouseUp", "Cake"), 1);
    EXPECT_EQ(Probe2D::count("MouseUpAsButton", "Cake"), 0) << "released elsewhere";
    // Seven is one MouseDown, five MouseDrags and one MouseUp, all from the cake; the release
    // frame itself adds no drag.
    EXPECT_EQ(Probe2D::heard().size(), 7u) << "the plate heard nothing";
    frames(3);
    EXPECT_EQ(Probe2D::count("MouseDrag", "Cake"), 5) << "no drag after the release";

    press({0, 0});
    // A unit box at the origin reaches 0.5 each way, so this release is slightly off the press
    // point but still on the cake, which is enough for MouseUpAsButton.
    release({0.2f, 0.2f});
    EXPECT_EQ(Probe2D::count("MouseUp", "Cake"), 2);
    EXPECT_EQ(Probe2D::count("MouseUpAsButton", "Cake"), 1);
    EXPECT_EQ(Probe2D::heard().back().event, "MouseUp") << "the button-like release comes first";

    // Pressed and released within one frame: a whole tap.
    pointAt({3, 0});
    // Both changes are queued before any frame runs, so the pointer system has to handle the down
    // and the up in a single update rather than see only the final, released state.
    InputSource::pointerButton(0, true);
    InputSource::pointerButton(0, false);
    frames(1);
    EXPECT_EQ(Probe2D::count("MouseDown", "Plate"), 1);
    EXPECT_EQ(Probe2D::count("MouseUpAsButton", "Plate"), 1);
}

// The probe's record holds names as strings, so the cake can still be counted by name after it is
// destroyed; the reference itself must not be used past that point.
TEST_F(PointerTest, PressedObjectDestroyedMidDragEndsTheGestureQuietly) {
    GameObject& cake = box("Cake", {0, 0}, {1, 1});
    press({0, 0});
    destroy(cake);
    frames(2);
    release({0, 0});
    EXPECT_EQ(Probe2D::count("MouseUp", "Cake"), 0);
    EXPECT_EQ(PointerSystem::current()->pressed(), nullptr);
}

// One stacking case: two overlapping boxes, and the name of the one that must win. The camera sits
// at z -10 looking towards +z, so the smaller z is the nearer.
struct Stack {
    const char* name;
    std::optional<glm::ivec2> back, front;  // sprite renderer (layer, order) of each, none: no renderer
    float backZ, frontZ;
    const char* expected;
};

class Topmost : public PointerTest, public ::testing::WithParamInterface<Stack> {};

TEST_P(Topmost, TheTopmostColliderUnderThePointerGetsThePress) {
    const Stack& s = GetParam();
    // Back is always created before Front, so the cases where Back wins show that creation order
    // alone does not decide.
    for (auto [name, sorting, z] : {std::tuple{"Back", s.back, s.backZ}, std::tuple{"Front", s.front, s.frontZ}}) {
        GameObject& g = box(name, {0, 0}, {2, 2});
        g.transform().setPosition({0, 0, z});
        if (sorting) {
            SpriteRenderer& r = g.addComponent<SpriteRenderer>();
            r.sortingLayer = sorting->x;
            r.sortingOrder = sorting->y;
        }
    }
    press({0.5f, 0.5f});
    EXPECT_EQ(pressedBy(), std::vector<std::string>{s.expected});
}

// Sorting layer is compared first, then order, then depth: layer 1 order 0 beats layer 0 order 9,
// and order 3 at z 0 beats order 2 at the nearer z -1. A collider without a renderer ranks as
// layer 0, order 0, so it loses to order 1 even when nearer, and wins over order -1.
INSTANTIATE_TEST_SUITE_P(
    Sorting, Topmost,
    ::testing::Values(Stack{"HigherOrder", glm::ivec2(0, 0), glm::ivec2(0, 5), 0, 0, "Front"},
                      Stack{"LayerBeforeOrder", glm::ivec2(1, 0), glm::ivec2(0, 9), 0, 0, "Back"},
                      Stack{"NearerWhenSorted", glm::ivec2(0, 2), glm::ivec2(0, 2), 0, -1, "Front"},
                      Stack{"NearerButLower", glm::ivec2(0, 3), glm::ivec2(0, 2), 0, -1, "Back"},
                      Stack{"RendererAboveNone", std::nullopt, glm::ivec2(0, 1), -1, 0, "Front"},
                      Stack{"NoneAboveNegative", std::nullopt, glm::ivec2(0, -1), 0, 0, "Back"}),
    [](const auto& info) { return std::string(info.param.name); });

// One change made to the upper of two stacked objects just before the press, and the names
// expected to hear MouseDown; an empty list means nobody does.
struct Covered {
    const char* name;
    std::function<void(GameObject& top)> change;
    std::vector<std::string> pressed;
};

class WhatIsHit : public PointerTest, public ::testing::WithParamInterface<Covered> {};

TEST_P(WhatIsHit, OnlyLiveCollidersAndEnabledBehavioursTakePart) {
    box("Table", {0, 0}, {4, 4});
    GameObject& top = box("Cake", {0, 0}, {1, 1});
    // The table has no renderer, so order 5 puts the cake clearly on top; otherwise both would tie
    // at z 0.
    top.addComponent<SpriteRenderer>().sortingOrder = 5;
    GetParam().change(top);
    press({0, 0});
    EXPECT_EQ(pressedBy(), GetParam().pressed);
}

// A cake whose collider drops out lets the press through to the table. BehaviourDisabled differs:
// the collider is still hit and keeps the press, so neither object hears it. MovedAwayByCode
// changes the transform with no frame in between, so the hit test must use the new position at
// once.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhatIsHit,
    ::testing::Values(
        Covered{"Live", [](GameObject&) {}, {"Cake"}},
        Covered{"Trigger", [](GameObject& g) { g.getComponent<BoxCollider2D>()->isTrigger = true; }, {"Cake"}},
        Covered{"ColliderDisabled", [](GameObject& g) { g.getComponent<BoxCollider2D>()->setEnabled(false); }, {"Table"}},
        Covered{"ObjectInactive", [](GameObject& g) { g.setActive(false); }, {"Table"}},
        Covered{"IgnoreRaycastLayer", [](GameObject& g) { g.setLayer(Physics2D::kIgnoreRaycastLayer); }, {"Table"}},
        Covered{"Degenerate", [](GameObject& g) { g.getComponent<BoxCollider2D>()->size = {0, 3}; }, {"Table"}},
        Covered{"MovedAwayByCode", [](GameObject& g) { g.transform().setPosition({9, 0, 0}); }, {"Table"}},
        Covered{"BehaviourDisabled", [](GameObject& g) { g.getComponent<Probe2D>()->setEnabled(false); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

/// Takes every press for the UI before the pointer system looks at it.
class UiClaim : public Behaviour {
    OVALUNE_COMPONENT(UiClaim)
    void FixedUpdate() override {
        if (Input::getMouseButtonDown(0)) PointerSystem::claimPress();
    }
};

TEST_F(PointerTest, PressClaimedByTheUiReachesNoCollider) {
    constexpr double kStep = 0.02;  // one fixed step a frame, so the claim runs in every press frame
    box("Cake", {0, 0}, {1, 1});
    UiClaim& ui = GameObject::create("Canvas").addComponent<UiClaim>();
    frames(1, kStep);
    pointAt({0, 0});
    InputSource::pointerButton(0, true);
    frames(1, kStep);
    EXPECT_TRUE(PointerSystem::pressClaimed());
    // The button stays down here, so these frames also check that a claimed press does not turn
    // into a drag once the claim has lapsed.
    frames(3, kStep);
    EXPECT_FALSE(PointerSystem::pressClaimed()) << "only for the frame of the press";
    InputSource::pointerButton(0, false);
    frames(1, kStep);
    EXPECT_TRUE(Probe2D::heard().empty()) << "no down, drag or up for a claimed press";

    // The same press without the claimer now reaches the cake, which shows that the claim, not the
    // scene, kept it silent before.
    ui.setEnabled(false);
    InputSource::pointerButton(0, true);
    frames(1, kStep);
    EXPECT_EQ(pressedBy(), std::vector<std::string>{"Cake"});
}

TEST_F(PointerTest, ThreeDimensionalHitsCountWhereNoTwoDimensionalColliderIs) {
    // The raycaster outlives the test, and the lambda below captures locals by reference, so the
    // saved one must be put back before returning. The checks are EXPECTs, which do not leave the
    // function on failure, so the restore is still reached.
    PointerSystem::Raycaster3D saved = PointerSystem::raycaster3D();
    GameObject& cube = GameObject::create("Cube");
    // The cube has a probe but no collider, so only the raycaster can deliver a press to it.
    cube.addComponent<Probe2D>();
    Ref<GameObject> cubeRef = cube;
    int asked = 0;
    PointerSystem::setRaycaster3D([&](const Ray& ray, float* distance) -> GameObject* {
        ++asked;
        EXPECT_NEAR(ray.direction.z, 1, 1e-5) << "through the main camera";
        *distance = 12;
        return cubeRef.get();
    });
    box("Cake", {0, 0}, {1, 1});
    press({0, 0});
    release({0, 0});
    EXPECT_EQ(pressedBy(), std::vector<std::string>{"Cake"}) << "a 2D collider beats a 3D one";
    // The raycaster is not even called when a 2D collider is under the pointer.
    EXPECT_EQ(asked, 0);
    press({3, 0});
    release({3, 0});
    // Cake is still listed from the first press, as the record is not cleared between presses.
    EXPECT_EQ(pressedBy(), (std::vector<std::string>{"Cake", "Cube"}));
    EXPECT_EQ(Probe2D::count("MouseUpAsButton", "Cube"), 1);
    PointerSystem::setRaycaster3D(saved);
}

TEST_F(PointerTest, WithoutAMainCameraPressesReachNothingAndSaySoOnce) {
    box("Cake", {0, 0}, {1, 1});
    pointAt({0, 0});
    // The fixture's camera pointer stays valid for screen conversion; only the lookup by tag
    // fails.
    camera->gameObject().setTag("Untagged");
    // Two full presses, so that a warning repeated per press would show up as a count of 2.
    for (int i = 0; i < 2; ++i) {
        InputSource::pointerButton(0, true);
        frames(1);
        InputSource::pointerButton(0, false);
        frames(1);
    }
    EXPECT_TRUE(Probe2D::heard().empty());
    int lines = 0;
    // Each matching line adds 1. The text is matched literally, so rewording the log message means
    // changing it here too.
    for (const std::string& l : Log::lines()) lines += l.find("no enabled camera tagged \"MainCamera\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace ovalune
