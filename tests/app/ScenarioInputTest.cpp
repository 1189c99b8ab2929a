// ScenarioInputTest: the runner's input commands against small scenes: taps reaching buttons and
// sprites (and refusing a target covered by a control, a plain picture or an ad), a drag carrying
// a tool onto a basket, keys seen for one frame and typed text (the walk: ScenarioWalkTest).
#include "app/ScenarioInput.h"

#include <gtest/gtest.h>

#include "../engine/physics/Probe2D.h"
#include "engine/input/Input.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {
namespace {

using test::Probe2D;

/// Follows the pointer while it drags the object, as the care rooms' tools do.
class PointerFollower : public Behaviour {
    OVALUNE_COMPONENT(PointerFollower)
  public:
    void OnMouseDrag() override {
        glm::vec3 p = Input::mousePosition();
        glm::vec3 w = Camera::main()->screenToWorldPoint({p.x, p.y, 10});
        transform().setPosition({w.x, w.y, 0});
    }
};

/// Counts the frames in which it sees Escape go down and LeftShift held, and keeps typed text.
class KeyWatcher : public Behaviour {
    OVALUNE_COMPONENT(KeyWatcher)
  public:
    int escapeDowns = 0, escapeHeld = 0, shiftHeld = 0, textFrames = 0;
    std::string typed;
    void Update() override {
        escapeDowns += Input::getKeyDown(KeyCode::Escape);
        escapeHeld += Input::getKey(KeyCode::Escape);
        shiftHeld += Input::getKey(KeyCode::LeftShift);
        if (!Input::inputString().empty()) {
            typed += Input::inputString();
            ++textFrames;
        }
    }
};

class ScenarioInputTest : public test::Physics2DFixture {
  protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        Physics2DFixture::SetUp();
    }

    RectTransform& uiButton(const std::string& name, Component& canvas, glm::vec2 position) {
        GameObject& g = GameObject::create(name);
        g.transform().setParent(&canvas.transform(), false);
        RectTransform& rt = g.addComponent<RectTransform>();
        rt.setSizeDelta({100, 100});
        rt.setAnchoredPosition(position);
        g.addComponent<Image>();
        g.addComponent<Button>().onClick.addListener([this, name] { clicks.push_back(name); });
        return rt;
    }

    std::vector<std::string> events(const std::string& self) const {
        std::vector<std::string> out;
        for (const test::Heard& h : Probe2D::heard())
            if (h.self == self) out.push_back(h.event);
        return out;
    }

    ScenarioInput input{[this] { frames(1); }, kDt};
    std::vector<std::string> clicks;
    std::string error;
};

TEST_F(ScenarioInputTest, TapsReachButtonsAndSpritesButNotWhatIsCovered) {
    Canvas& canvas = GameObject::create("Canvas").addComponent<Canvas>();
    uiButton("Play", canvas, {-300, 0});
    box("Ball", {3, 0}, {1, 1});  // at screen (856, 360)
    frames(1);

    std::int64_t before = Time::frameCount();
    ASSERT_TRUE(input.tap("/Canvas/Play", error)) << error;
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_EQ(Time::frameCount() - before, 2) << "press in one frame, release in the next";

    ASSERT_TRUE(input.tap("Ball", error)) << error;
    EXPECT_EQ(events("Ball"), (std::vector<std::string>{"MouseDown", "MouseUpAsButton", "MouseUp"}));

    // A button laid over the ball: the tap would land on it, so it is refused and nothing is pressed.
    uiButton("Cover", canvas, {216, 0});
    frames(1);
    EXPECT_FALSE(input.tap("Ball", error));
    EXPECT_EQ(error, "the pointer at (856, 360) lands on /Canvas/Cover, not on /Ball");
    EXPECT_EQ(events("Ball").size(), 3u);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    // click goes straight to the button's listeners, and says why it cannot.
    ASSERT_TRUE(input.click("/Canvas/Cover", error)) << error;
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Cover"}));
    GameObject::find("/Canvas/Cover")->getComponent<Button>()->setInteractable(false);
    EXPECT_FALSE(input.click("/Canvas/Cover", error));
    EXPECT_EQ(error, "/Canvas/Cover is not interactable");
    GameObject::find("/Canvas/Play")->setActive(false);
    EXPECT_FALSE(input.tap("/Canvas/Play", error));
    EXPECT_EQ(error, "/Canvas/Play is inactive");
}

// A tap is routed as a real press: whatever would take the press in front of the ball refuses it.
TEST_F(ScenarioInputTest, TapOnTheWorldIsRefusedWhereTheUiOrAnAdCoversIt) {
    Canvas& canvas = GameObject::create("Canvas").addComponent<Canvas>();
    box("Ball", {3, 0}, {1, 1});
    GameObject& dim = GameObject::create("Dim");  // a full-screen picture without a control
    dim.transform().setParent(&canvas.transform(), false);
    RectTransform& rt = dim.addComponent<RectTransform>();
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({1, 1});
    rt.setSizeDelta({0, 0});
    Image& picture = dim.addComponent<Image>();
    GameObject& label = GameObject::create("Label");
    label.transform().setParent(&dim.transform(), false);
    label.addComponent<RectTransform>();
    frames(1);

    EXPECT_FALSE(input.tap("Ball", error));
    EXPECT_EQ(error, "the pointer at (856, 360) lands on /Canvas/Dim, not on /Ball");
    EXPECT_FALSE(input.tap("/Canvas/Dim/Label", error)) << "a bare graphic covers what it holds";
    EXPECT_EQ(error, "the pointer at (640, 360) lands on /Canvas/Dim, not on /Canvas/Dim/Label");
    EXPECT_TRUE(input.tap("/Canvas/Dim", error)) << error;
    EXPECT_TRUE(Probe2D::heard().empty());

    picture.raycastTarget = false;
    ASSERT_TRUE(input.tap("Ball", error)) << error;
    EXPECT_EQ(events("Ball"), (std::vector<std::string>{"MouseDown", "MouseUpAsButton", "MouseUp"}));

    AdSandbox::current()->present("admob", "interstitial", 5, "closed", [](const std::string&) {});
    EXPECT_FALSE(input.tap("Ball", error));
    EXPECT_EQ(error, "the pointer at (856, 360) lands on the full-screen ad of admob, not on /Ball");
    EXPECT_EQ(events("Ball").size(), 3u);
}

TEST_F(ScenarioInputTest, DragCarriesAToolOntoTheBasketOverItsSeconds) {
    GameObject& tool = box("Tool", {-3, -1}, {1, 1}, false, RigidbodyType2D::Kinematic);
    tool.addComponent<PointerFollower>();
    box("Basket", {3, 2}, {2, 2}, true);
    frames(1);

    EXPECT_FALSE(input.release(error));
    EXPECT_EQ(error, "the pointer is not pressed");

    std::int64_t before = Time::frameCount();
    ASSERT_TRUE(input.drag("Tool", "Basket", 0.5, error)) << error;
    EXPECT_EQ(Time::frameCount() - before, 32) << "a press frame, 30 frames of moving, a release frame";
    glm::vec3 at = tool.transform().position();
    EXPECT_NEAR(at.x, 3, 1e-3f);
    EXPECT_NEAR(at.y, 2, 1e-3f);
    EXPECT_EQ(Probe2D::count("MouseDown", "Tool"), 1);
    EXPECT_GE(Probe2D::count("MouseDrag", "Tool"), 30);
    EXPECT_EQ(Probe2D::count("MouseUp", "Tool"), 1);
    EXPECT_EQ(Probe2D::count("TriggerEnter", "Basket"), 1);

    // press and release as two commands: the release goes where the pointer is, to the pressed tool.
    ASSERT_TRUE(input.press("Tool", error)) << error;
    EXPECT_EQ(Probe2D::count("MouseDown", "Tool"), 2);
    EXPECT_TRUE(Input::getMouseButton(0));
    ASSERT_TRUE(input.release(error)) << error;
    EXPECT_EQ(Probe2D::count("MouseUp", "Tool"), 2);
}

TEST_F(ScenarioInputTest, KeysAreSeenForTheirFramesAndTextIsTyped) {
    KeyWatcher& w = GameObject::create("Watcher").addComponent<KeyWatcher>();
    frames(1);

    input.key(ScenarioInput::keyNamed("Escape", error), ScenarioInput::KeyAction::Tap);
    frames(3);
    EXPECT_EQ(w.escapeDowns, 1);
    EXPECT_EQ(w.escapeHeld, 1) << "held for one frame";

    input.key(KeyCode::LeftShift, ScenarioInput::KeyAction::Down);
    frames(3);
    input.key(KeyCode::LeftShift, ScenarioInput::KeyAction::Up);
    frames(2);
    EXPECT_EQ(w.shiftHeld, 4);

    input.type("Anna ✓");
    frames(2);
    EXPECT_EQ(w.typed, "Anna ✓");
    EXPECT_EQ(w.textFrames, 1);
}

}  // namespace
}  // namespace ovalune
