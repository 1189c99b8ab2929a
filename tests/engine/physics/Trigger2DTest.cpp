// Trigger2DTest: trigger enter/stay/exit between a dragged tool and a room's trigger area, on both
// sides, exactly once per begin and end, and when one side is switched off or destroyed.
#include <gtest/gtest.h>

#include <cmath>

#include "Probe2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2DSystem.h"

namespace ovalune {
namespace {

using test::Heard;
using test::Probe2D;

// Checks which trigger callbacks each side of an overlapping pair hears, and how often. Scenes
// pair a tool with an area named Mouth; the overlap starts by dragging, by placing them together,
// by moving the tool or by loading content, and ends when a side leaves, is switched off or is
// destroyed. Probe2D records the callbacks with their fixed time, and the tests read them back by
// event and object name. Its `then` hook lets a test act inside a callback, while events are still
// being delivered.
class Trigger2DTest : public test::Physics2DFixture {};

// The content test below names Probe2D as a component type in its JSON, so the type has to be
// registered.
OVALUNE_REGISTER_COMPONENT(Probe2D)

/// Follows the pointer while pressed, as the care rooms' tools do.
class Dragger : public Behaviour {
    OVALUNE_COMPONENT(Dragger)
    void OnMouseDrag() override {
        // Only x and y are taken from the pointer, so the dragged object stays at z = 0.
        glm::vec3 p = Camera::main()->screenToWorldPoint({glm::vec2(Input::mousePosition()), 10});
        transform().setPosition({p.x, p.y, 0});
    }
};

/// Stays must come on every fixed step strictly between the enter and the exit.
void expectStayEveryStep(const std::string& self) {
    auto enter = Probe2D::of("TriggerEnter", self), exit = Probe2D::of("TriggerExit", self);
    // A failed ASSERT leaves only this helper, and it guards the [0] lookups below.
    ASSERT_EQ(enter.size(), 1u) << self;
    ASSERT_EQ(exit.size(), 1u) << self;
    auto stays = Probe2D::of("TriggerStay", self);
    // Rounding absorbs float error in the times. An enter on step 10 and an exit on step 14 are 4
    // steps apart, which leaves 3 stays, on steps 11, 12 and 13.
    int steps = static_cast<int>(std::lround((exit[0].fixedTime - enter[0].fixedTime) / Time::fixedDeltaTime()));
    EXPECT_EQ(static_cast<int>(stays.size()), steps - 1) << self;
    float last = enter[0].fixedTime;
    for (const Heard& s : stays) {
        // The count alone would miss a doubled stay that made up for a skipped one, so each stay
        // must follow the event before it by one step.
        EXPECT_NEAR(s.fixedTime - last, Time::fixedDeltaTime(), 1e-4f) << self << ": a step without stay";
        last = s.fixedTime;
    }
}

struct DragCase {
    const char* name;
    RigidbodyType2D tool;                  // the dragged tool's body
    std::optional<RigidbodyType2D> area;   // the trigger area's body (none: a bare static collider)
};

class DragOntoTrigger : public test::Physics2DFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragOntoTrigger, EnterOnceStayEveryStepExitOnceOnBothSides) {
    const DragCase& c = GetParam();
    GameObject& tool = box("Tool", {-4, 0}, {1, 1}, false, c.tool);
    // Without this a dynamic tool would fall away from the line it is dragged along.
    tool.getComponent<Rigidbody2D>()->gravityScale = 0;
    tool.addComponent<Dragger>();
    box("Mouth", {3, 0}, {2, 2}, true, c.area);
    frames(3);

    // The pointer has to be over the tool before the button goes down, since the press picks the
    // object that gets the drag.
    pointAt({-4, 0});
    InputSource::pointerButton(0, true);
    frames(1);
    // The area spans x from 2 to 4 and the tool reaches 0.5 to each side, so the overlap begins
    // when the tool's centre comes to x = 2.
    for (int x = -3; x <= 3; ++x) {  // drag across, a unit a frame
        pointAt({static_cast<float>(x), 0});
        frames(1);
    }
    frames(30);  // held over the area
    EXPECT_NEAR(tool.transform().position().x, 3, 1e-3);
    EXPECT_EQ(Probe2D::count("TriggerExit", "Tool"), 0);
    // The button is still down, so the tool follows in one leap of 7 units and the overlap ends
    // through movement, not release.
    pointAt({-4, 0});  // dragged off
    frames(3);
    InputSource::pointerButton(0, false);
    frames(3);

    for (const char* self : {"Tool", "Mouth"}) {
        expectStayEveryStep(self);
        EXPECT_GE(Probe2D::count("TriggerStay", self), 25) << self;
    }
    EXPECT_EQ(Probe2D::of("TriggerEnter", "Tool")[0].other, "Mouth");
    EXPECT_EQ(Probe2D::of("TriggerExit", "Mouth")[0].other, "Tool");
    EXPECT_EQ(Probe2D::count("CollisionEnter", "Tool"), 0);
    EXPECT_EQ(Probe2D::count("MouseDown", "Tool"), 1);
    EXPECT_EQ(Probe2D::count("MouseUp", "Tool"), 1);
    // The button is down for 1 + 7 + 30 + 3 = 41 frames, so one of them may pass without a drag
    // event.
    EXPECT_GE(Probe2D::count("MouseDrag", "Tool"), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DragOntoTrigger,
    ::testing::Values(DragCase{"KinematicOverStatic", RigidbodyType2D::Kinematic, std::nullopt},
                      DragCase{"KinematicOverStaticBody", RigidbodyType2D::Kinematic, RigidbodyType2D::Static},
                      DragCase{"KinematicOverKinematic", RigidbodyType2D::Kinematic, RigidbodyType2D::Kinematic},
                      DragCase{"DynamicOverStatic", RigidbodyType2D::Dynamic, std::nullopt},
                      DragCase{"DynamicOverKinematic", RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one side switched off or destroyed while they overlap ----

enum class Off { DisableCollider, Deactivate, Destroy };
// One way of ending the overlap, applied to one of the two sides.
struct OffCase {
    const char* name;
    Off how;
    bool tool;  // the tool is switched off (else the area)
};

class SwitchedOff : public test::Physics2DFixture, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchedOff, EndsThePairOnceAndBeginsAgainWhenBack) {
    const OffCase& c = GetParam();
    GameObject& tool = box("Tool", {3, 0}, {1, 1}, false, RigidbodyType2D::Kinematic);
    GameObject& area = box("Mouth", {3, 0}, {2, 2}, true);
    frames(3);
    // The pair must have begun on both sides first, or the exits expected below would mean
    // nothing.
    ASSERT_EQ(Probe2D::count("TriggerEnter", "Tool"), 1);
    ASSERT_EQ(Probe2D::count("TriggerEnter", "Mouth"), 1);

    GameObject& off = c.tool ? tool : area;
    // The names are copied now because the object may be destroyed before they are compared.
    std::string offName = off.name(), keptName = c.tool ? "Mouth" : "Tool";
    switch (c.how) {
        case Off::DisableCollider: off.getComponent<BoxCollider2D>()->setEnabled(false); break;
        case Off::Deactivate: off.setActive(false); break;
        case Off::Destroy: destroy(off); break;
    }
    frames(2);
    auto exits = Probe2D::of("TriggerExit", keptName);
    ASSERT_EQ(exits.size(), 1u);
    // The side that stays still hears its exit after the other object is gone, but then there is
    // no name left to report.
    EXPECT_EQ(exits[0].other, c.how == Off::Destroy ? "null" : offName);
    // The switched-off side hears it too while its object is still active.
    EXPECT_EQ(Probe2D::count("TriggerExit", offName), c.how == Off::DisableCollider ? 1 : 0);

    // Comparing the whole log catches a late stay, a second exit or a new enter on either side.
    std::size_t before = Probe2D::heard().size();
    frames(10);
    EXPECT_EQ(Probe2D::heard().size(), before) << "nothing more while one side is off";
    EXPECT_EQ(Physics2DSystem::current()->pairCount(), 0u);

    // A destroyed object cannot be switched on again, so the return of the pair is checked only
    // for the other two ways.
    if (c.how == Off::Destroy) return;
    if (c.how == Off::DisableCollider) off.getComponent<BoxCollider2D>()->setEnabled(true);
    else off.setActive(true);
    frames(3);
    // The second enter belongs to a new pair; the exit count stays at 1 because the new pair is
    // still overlapping.
    EXPECT_EQ(Probe2D::count("TriggerEnter", keptName), 2);
    EXPECT_EQ(Probe2D::count("TriggerExit", keptName), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, SwitchedOff,
                         ::testing::Values(OffCase{"ToolColliderDisabled", Off::DisableCollider, true},
                                           OffCase{"AreaColliderDisabled", Off::DisableCollider, false},
                                           OffCase{"ToolDeactivated", Off::Deactivate, true},
                                           OffCase{"AreaDeactivated", Off::Deactivate, false},
                                           OffCase{"ToolDestroyed", Off::Destroy, true},
                                           OffCase{"AreaDestroyed", Off::Destroy, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- handlers that destroy or switch off what they are told about ----

TEST_F(Trigger2DTest, HandlersMayDestroyTheOtherSideOrDisableTheirOwn) {
    // The tool starts clear of the area while the pill starts inside it, so the two pairs begin
    // one after the other and the order of the exits is known.
    GameObject& tool = box("Tool", {-3, 0}, {1, 1}, false, RigidbodyType2D::Kinematic);
    GameObject& pill = box("Pill", {3, 0}, {1, 1}, false, RigidbodyType2D::Kinematic);
    box("Mouth", {3, 0}, {2, 2}, true)
        .getComponent<Probe2D>()
        ->then = [](const Heard& h) {
        // The pill is destroyed while its own enter is being delivered, so the delivery has to
        // cope with a side that vanishes midway.
        if (h.event == "TriggerEnter" && h.other == "Pill") destroyImmediate(*GameObject::find("Pill"));
    };
    // The reference turns false once its object is destroyed, which shows below that the handler
    // ran.
    Ref<GameObject> pillRef = pill;
    // The tool switches its own collider off the moment it enters.
    tool.getComponent<Probe2D>()->then = [&tool](const Heard& h) {
        if (h.event == "TriggerEnter") tool.getComponent<BoxCollider2D>()->setEnabled(false);
    };
    frames(3);
    EXPECT_FALSE(pillRef);
    tool.transform().setPosition({3, 0, 0});
    frames(3);

    // One enter for the pill and one for the tool, each followed by its own exit.
    EXPECT_EQ(Probe2D::count("TriggerEnter", "Mouth"), 2);
    EXPECT_EQ(Probe2D::count("TriggerExit", "Mouth"), 2);
    auto exits = Probe2D::of("TriggerExit", "Mouth");
    EXPECT_EQ(exits[0].other, "null");
    EXPECT_EQ(exits[1].other, "Tool");
    // The tool's exit comes in the same delivery as its enter.
    auto toolEnter = Probe2D::of("TriggerEnter", "Tool"), toolExit = Probe2D::of("TriggerExit", "Tool");
    ASSERT_EQ(toolEnter.size(), 1u);
    ASSERT_EQ(toolExit.size(), 1u);
    EXPECT_EQ(toolExit[0].fixedTime, toolEnter[0].fixedTime);
    // The pair ended in the step it began in, so no step lies between enter and exit for a stay.
    EXPECT_EQ(Probe2D::count("TriggerStay", "Tool"), 0);
}

TEST_F(Trigger2DTest, ContentScenesHoldTheSameColliders) {
    // Tool, Mouth and Ear share one position, so only the disabled collider keeps Ear out of the
    // contacts. Crumb's two points span no area, which should give a warning and no shape.
    loadContent("Care", R"({"objects": [
      {"name": "Tool", "position": [3, 0, 0], "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic", "gravityScale": 0, "freezeRotation": true}},
        {"type": "CircleCollider2D", "fields": {"radius": 0.5}},
        {"type": "Probe2D"}]},
      {"name": "Mouth", "position": [3, 0, 0], "components": [
        {"type": "PolygonCollider2D", "fields": {"isTrigger": true, "points": [[-1, -1], [1, -1], [0, 1]]}},
        {"type": "Probe2D"}]},
      {"name": "Ear", "position": [3, 0, 0], "components": [
        {"type": "BoxCollider2D", "enabled": false, "fields": {"isTrigger": true, "size": [2, 2]}},
        {"type": "Probe2D"}]},
      {"name": "Crumb", "components": [
        {"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 1]]}}]}
    ]})");
    frames(3);
    // A count of exactly 1 also shows that the tool met Mouth but not Ear.
    EXPECT_EQ(Probe2D::count("TriggerEnter", "Tool"), 1);
    EXPECT_EQ(Probe2D::count("TriggerEnter", "Mouth"), 1);
    EXPECT_EQ(Probe2D::count("TriggerEnter", "Ear"), 0) << "its collider is disabled in the content";
    EXPECT_TRUE(logged("PolygonCollider2D on '/Crumb' has a degenerate shape (2 points; it needs at least 3); it takes "
                       "part in no contacts, triggers or pointer presses until it gets a real one"));
}

}  // namespace
}  // namespace ovalune
