// ToolButtonTest: a tool's messages, keys, drag, glide home and contacts, through the engine's pointer.
#include "care/ToolButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using BT = ToolButton::ButtonType;

/// A handler name as a template argument, so one method template serves every message.
template <std::size_t L>
struct Name {
    // L counts the literal's closing zero, so `s` stays a readable C string when hear() appends it
    // to a line. The member must also stay public, because a class type used as a template
    // argument may have only public members.
    char s[L];
    // Left implicit and constexpr so that a plain literal can stand as the template argument, as
    // in `hear<"NoneMouseDown">`, with L deduced from the literal's array size.
    constexpr Name(const char (&v)[L]) { std::copy_n(v, L, s); }
};

/// A room manager stand-in: records "<object> <message>[ <other object>]" for the names it handles.
class ToolReceiver : public Behaviour {
    OVALUNE_COMPONENT(ToolReceiver)

public:
    // One list shared by every receiver in the process, so the lines of Manager and Helper appear
    // in the order they were delivered. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string>& heard() {
        static std::vector<std::string> h;
        return h;
    }
    /// "CurrentTriggerToolName" as each trigger handler read it.
    static std::vector<std::string>& triggerKeys() {
        // Grows by one entry per hearWith() call from any receiver. The collision handlers go
        // through hearWith() too, so they also add entries here.
        static std::vector<std::string> k;
        return k;
    }
    // Compares whole lines: counting "Manager CakePastryMouseUp" leaves out Helper's copy of the
    // message, and a trigger line matches only with the other object's name at its end.
    static int count(const std::string& line) {
        return static_cast<int>(std::count(heard().begin(), heard().end(), line));
    }

    // Each name instantiates its own member function, which gives messages() a distinct address to
    // register while the body knows which message it stands for.
    template <Name N>
    void hear() {
        heard().push_back(name() + " " + N.s);
    }
    template <Name N>
    void hearWith(GameObject* other) {
        // A null `other` is recorded as the word "null", so a message sent without its object
        // shows up as a wrong line in the comparison instead of crashing the test.
        heard().push_back(name() + " " + N.s + " " + (other ? other->name() : "null"));
        // The key is read inside the handler, not after the frame, so the record shows what a
        // room's manager would find at the moment of delivery. The fallback makes a missing key
        // recognisable.
        triggerKeys().push_back(SettingsStore::current().getString("CurrentTriggerToolName", "<absent>"));
    }

    // Only the names listed here leave a line. MessageNames depends on that: iPodVolumeDown has
    // just its MouseUp registered, so a full press, drag and release of that tool must give
    // exactly one line. Registering more names for those types changes the expected lists.
    static void messages(Messages<ToolReceiver>& m) {
// The macro uses `n` both as the registered text and as the template argument, so the name
// listened for and the name recorded cannot drift apart.
#define OVALUNE_HEAR(n) m.on(n, &ToolReceiver::hear<n>)
#define OVALUNE_HEAR_WITH(n) m.on(n, &ToolReceiver::hearWith<n>)
        OVALUNE_HEAR("CakePastryMouseDown");
        OVALUNE_HEAR("CakePastryMouseDrag");
        OVALUNE_HEAR("CakePastryMouseUp");
        OVALUNE_HEAR("iPodVolumeDownMouseUp");
        OVALUNE_HEAR("ipodVolumeDownMouseUp");  // wrong case: must never be called
        OVALUNE_HEAR("BellyColliderForFaceExpressionMouseDrag");
        OVALUNE_HEAR("NoneMouseDown");
        OVALUNE_HEAR_WITH("CakePastryTriggerEnter");
        OVALUNE_HEAR_WITH("CakePastryTriggerStay");
        OVALUNE_HEAR_WITH("CakePastryTriggerExit");
        OVALUNE_HEAR_WITH("StethoScopeTriggerEnter");
        OVALUNE_HEAR_WITH("MedicinePillCollisionEnter");
        OVALUNE_HEAR_WITH("MedicinePillCollisionStay");
        OVALUNE_HEAR_WITH("MedicinePillCollisionExit");
#undef OVALUNE_HEAR
#undef OVALUNE_HEAR_WITH
    }
};
OVALUNE_REGISTER_COMPONENT(ToolReceiver)

class ToolButtonTest : public test::EngineHarness {
protected:
    Camera* camera = nullptr;
    GameObject* manager = nullptr;
    GameObject* helper = nullptr;  // the manager's child

    void SetUp() override {
        // Both lists are emptied before the scene is built, so nothing heard in an earlier test
        // counts in this one.
        ToolReceiver::heard().clear();
        ToolReceiver::triggerKeys().clear();
        EngineHarness::SetUp();
        loadBuilt("Room", [] {});
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        manager = &GameObject::create("Manager");
        manager->addComponent<ToolReceiver>();
        helper = &GameObject::create("Helper");
        // Being a child of Manager, Helper shows that a message sent to the receiver also reaches
        // the objects below it. A message therefore normally leaves two lines, Manager's first.
        helper->transform().setParent(&manager->transform(), false);
        helper->addComponent<ToolReceiver>();
    }

    static std::shared_ptr<Sprite> unitSprite(float w = 1, float h = 1) {
        auto s = std::make_shared<Sprite>();
        // The rect is in pixels, at 100 to the world unit: FirstFrame expects a 1 x 1 box from the
        // 100 x 100 rect made with the default arguments.
        s->rect = {0, 0, w * 100, h * 100};
        return s;
    }

    struct ToolSpec {
        BT type = BT::CakePastry;
        bool draggable = true;
        glm::vec3 at{0};
        glm::vec2 offset{0};
        int order = 3;        // the sprite renderer's sorting order; < 0: no sprite renderer
        bool receiver = true;
    };
    /// A tool with a 1 x 1 sprite; its first frame is still to come.
    ToolButton& tool(const std::string& name, const ToolSpec& s) {
        GameObject& g = GameObject::create(name);
        g.setTag("Snack");
        g.transform().setLocalPosition(s.at);
        if (s.order >= 0) {
            SpriteRenderer& r = g.addComponent<SpriteRenderer>();
            r.sprite = unitSprite();
            r.sortingOrder = s.order;
        }
        // The fields are filled in after the component is added but before a frame runs, so the
        // tool's first-frame setup sees them. Tests call frames(1) before they look at what that
        // setup did. No collider is added here: a draggable tool gets its own, and tests of fixed
        // tools add one by hand.
        ToolButton& t = g.addComponent<ToolButton>();
        t.buttonType = s.type;
        t.Draggable = s.draggable;
        t.DragPosOffset = s.offset;
        if (s.receiver) t.OnClick = manager;
        return t;
    }
    /// A static box with no body (a room's area: the mouth, the table).
    GameObject& area(const std::string& name, glm::vec2 at, glm::vec2 size, bool trigger) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition({at, 0});
        BoxCollider2D& c = g.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return g;
    }

    glm::vec2 screenOf(glm::vec2 world) const { return glm::vec2(camera->worldToScreenPoint({world, 0})); }
    void pointAt(glm::vec2 world) { InputSource::pointerMove(screenOf(world)); }
    // The move and the button are queued first and one frame then handles both, so the down
    // message has been delivered when this returns. The button stays down until release() is
    // called.
    void press(glm::vec2 world) {
        pointAt(world);
        InputSource::pointerButton(0, true);
        frames(1);
    }
    void release() {
        InputSource::pointerButton(0, false);
        frames(1);
    }
    /// Press at `from`, move a unit per frame to `to`, and hold there for `hold` frames.
    void dragTo(glm::vec2 from, glm::vec2 to, int hold = 0) {
        press(from);
        glm::vec2 d = to - from;
        // Rounding up keeps each step at one unit or less: from (-1, 0) to (3, 2) is about 4.47
        // units, so n is 5 and each step about 0.89. The minimum of 1 avoids dividing by zero when
        // both points are the same.
        int n = std::max(1, static_cast<int>(std::ceil(glm::length(d))));
        for (int i = 1; i <= n; ++i) {
            pointAt(from + d * (static_cast<float>(i) / n));
            frames(1);
        }
        // The tool trails the pointer, so `hold` gives it frames to catch up. The button is still
        // down afterwards, and the caller decides when to let go.
        frames(hold);
    }

    // Needs a tool made with an order of 0 or more, since a negative one leaves out the sprite
    // renderer dereferenced here.
    static int orderOf(const ToolButton& t) { return t.getComponent<SpriteRenderer>()->sortingOrder; }
    static std::string pref(const char* key) { return SettingsStore::current().getString(key, "<absent>"); }
    // Goes through the reflected fields, which lets a test read values such as OwnLayerOrder and
    // InitialPos by name.
    static Json field(ToolButton& t, const char* name) { return fieldsToJson(t)[name]; }
};

// ---------------------------------------------------------------- first frame

struct FirstFrameCase {
    const char* name;
    bool draggable;
    std::optional<RigidbodyType2D> body;  // a body the scene gave the tool
    bool circle;                          // ...and a circle collider
    bool expectAddedBody, expectAddedBox;
};

class FirstFrame : public ToolButtonTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrame, AddsOnlyWhatADraggableToolLacks) {
    const FirstFrameCase& c = GetParam();
    ToolButton& t = tool("Cake", {.draggable = c.draggable, .at = {1, 2, 4}, .order = 5});
    if (c.body) {
        Rigidbody2D& rb = t.gameObject().addComponent<Rigidbody2D>();
        rb.bodyType = *c.body;
        // A value that differs from the 0 expected on an added body, so a tool that overwrote the
        // settings of an existing body would be caught.
        rb.gravityScale = 0.5f;
    }
    if (c.circle) t.gameObject().addComponent<CircleCollider2D>();
    frames(1);

    Rigidbody2D* rb = t.getComponent<Rigidbody2D>();
    ASSERT_EQ(rb != nullptr, c.expectAddedBody || c.body.has_value());
    if (c.expectAddedBody) {
        EXPECT_EQ(rb->bodyType, RigidbodyType2D::Kinematic);
        EXPECT_EQ(rb->gravityScale, 0);
        EXPECT_TRUE(rb->freezeRotation);
    } else if (c.body) {
        EXPECT_EQ(rb->bodyType, *c.body) << "an existing body keeps its settings";
        EXPECT_EQ(rb->gravityScale, 0.5f);
        EXPECT_FALSE(rb->freezeRotation);
    }
    BoxCollider2D* box = t.getComponent<BoxCollider2D>();
    ASSERT_EQ(box != nullptr, c.expectAddedBox);
    if (box) {
        EXPECT_EQ(box->size, glm::vec2(1, 1)) << "sized to the sprite";
    }
    // Counts colliders of every shape: a circle already there must keep the box from being added
    // beside it, so the total never goes above one.
    EXPECT_EQ(t.getComponents<Collider2D>().size(), (c.expectAddedBox || c.circle) ? 1u : 0u);

    EXPECT_EQ(field(t, "OwnLayerOrder"), c.draggable ? 5 : 0);
    EXPECT_EQ(field(t, "InitialPos"), Json({1, 2, 4}));
    EXPECT_EQ(field(t, "MousePositionOffsetZ"), 14) << "tool z 4 minus camera z -10";
    EXPECT_EQ(t.OnCollision.get(), manager) << "an empty OnCollision becomes OnClick";
}

// Body and collider are decided separately. A tool with a Dynamic body still gets its box, a tool
// with a circle still gets a kinematic body, and a tool that is not draggable gets neither.
INSTANTIATE_TEST_SUITE_P(
    Tools, FirstFrame,
    ::testing::Values(FirstFrameCase{"DraggableBare", true, std::nullopt, false, true, true},
                      FirstFrameCase{"DraggableWithDynamicBody", true, RigidbodyType2D::Dynamic, false, false, true},
                      FirstFrameCase{"DraggableWithCircle", true, std::nullopt, true, true, false},
                      FirstFrameCase{"NotDraggable", false, std::nullopt, false, false, false},
                      FirstFrameCase{"NotDraggableWithCircle", false, std::nullopt, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolButtonTest, AGivenOnCollisionIsKept) {
    GameObject& other = GameObject::create("Other");
    ToolButton& t = tool("Cake", {});
    t.OnCollision = &other;
    frames(1);
    EXPECT_EQ(t.OnCollision.get(), &other);
}

// ---------------------------------------------------------------- pointer

TEST_F(ToolButtonTest, PressDragAndReleaseReachTheReceiverAndItsChildrenAndWriteTheCurrentTool) {
    ToolButton& t = tool("Cake", {.draggable = false, .order = 5});
    t.gameObject().addComponent<BoxCollider2D>();  // a room gives its fixed tools their collider
    frames(1);

    press({0, 0});
    EXPECT_EQ(ToolReceiver::heard(), (std::vector<std::string>{"Manager CakePastryMouseDown", "Helper CakePastryMouseDown"}));
    EXPECT_EQ(orderOf(t), 2) << "the held tool draws above the room";
    EXPECT_EQ(pref("CurrentToolName"), "Cake");
    EXPECT_EQ(pref("CurrentToolTag"), "Snack");

    // Planting another name makes a write visible. The drag frames must leave "Other" in place,
    // and the release must put "Cake" back.
    SettingsStore::current().setString("CurrentToolName", "Other");
    pointAt({3, 3});  // off the tool: drags and the release stay with it
    // The pointer moves once and then rests, yet four messages are expected: a drag is sent for
    // each frame the button is held, not for each movement.
    frames(4);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryMouseDrag"), 4);
    EXPECT_EQ(ToolReceiver::count("Helper CakePastryMouseDrag"), 4);
    EXPECT_EQ(t.transform().localPosition(), glm::vec3(0)) << "a tool that is not draggable stays put";
    EXPECT_EQ(pref("CurrentToolName"), "Other") << "drags write no key";

    release();
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryMouseUp"), 1);
    EXPECT_EQ(ToolReceiver::count("Helper CakePastryMouseUp"), 1);
    EXPECT_EQ(pref("CurrentToolName"), "Cake");
    // The order goes from 5 to 2 on the press and then to 0, not back to 5.
    EXPECT_EQ(orderOf(t), 0) << "back to OwnLayerOrder, which only draggable tools record";
    EXPECT_FALSE(logged("BackOnPos"));
}

struct NameCase {
    BT type;
    const char* heard;  // what the manager hears of a press, a drag frame and a release
};

class MessageNames : public ToolButtonTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MessageNames, AreTheMemberNameAndTheEventExactly) {
    ToolButton& t = tool("Tool", {.type = GetParam().type, .draggable = false});
    t.gameObject().addComponent<BoxCollider2D>();
    frames(1);
    press({0, 0});
    // The one frame between press and release is what produces the single drag line expected for
    // BellyColliderForFaceExpression. The press frame and the release frame must add no drag of
    // their own.
    frames(1);
    release();
    std::vector<std::string> mine;
    // Keeps Manager's lines and cuts off the eight characters of "Manager ", so Helper's copies do
    // not double the result.
    for (const std::string& h : ToolReceiver::heard())
        if (h.rfind("Manager ", 0) == 0) mine.push_back(h.substr(8));
    EXPECT_EQ(mine, std::vector<std::string>{GetParam().heard});
}

INSTANTIATE_TEST_SUITE_P(Members, MessageNames,
                         ::testing::Values(NameCase{BT::iPodVolumeDown, "iPodVolumeDownMouseUp"},
                                           NameCase{BT::BellyColliderForFaceExpression,
                                                    "BellyColliderForFaceExpressionMouseDrag"},
                                           NameCase{BT::None, "NoneMouseDown"}),
                         [](const auto& info) { return enumName(info.param.type); });

TEST_F(ToolButtonTest, ATapWithoutAnyMoveStillGoesHomeAndRestoresItsOrderInTheSameFrame) {
    ToolButton& t = tool("Cake", {.order = 4});
    frames(1);
    pointAt({0, 0});
    InputSource::pointerButton(0, true);
    // Both button changes are queued before any frame runs, so one frame has to deliver the down
    // and the up. The tool never left home, so its return can finish in that same frame.
    InputSource::pointerButton(0, false);
    frames(1);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryMouseDown"), 1);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryMouseUp"), 1);
    EXPECT_TRUE(logged("BackOnPos"));
    EXPECT_EQ(orderOf(t), 4);
    EXPECT_EQ(t.transform().localPosition(), glm::vec3(0));
}

// ---------------------------------------------------------------- drag and return

TEST_F(ToolButtonTest, ADraggedToolLagsThePointerAndSettlesAtItPlusAQuarterMoreOffset) {
    ToolButton& t = tool("Cake", {.at = {0, 0, 3}, .offset = {0.4f, -0.2f}});
    frames(1);
    press({0, 0});
    pointAt({2, 1});
    frames(1);
    // One step: 80% of the way from (0, 0), then the offset; z is 0 from now on.
    glm::vec3 p = t.transform().localPosition();
    // From x = 0, 80% of the way to 2 is 1.6, and the offset brings it to 2.0. In y, 0.8 less 0.2
    // gives 0.6.
    EXPECT_NEAR(p.x, 1.6f + 0.4f, 1e-4f);
    EXPECT_NEAR(p.y, 0.8f - 0.2f, 1e-4f);
    EXPECT_EQ(p.z, 0);
    frames(30);
    p = t.transform().localPosition();
    // The tool rests where one step changes nothing: 0.8 * (x - 2) = 0.4, so x = 2.5, which is the
    // pointer plus 1.25 times the offset. What is left shrinks to a fifth each frame, so 30 frames
    // are ample.
    EXPECT_NEAR(p.x, 2 + 1.25f * 0.4f, 1e-3f);
    EXPECT_NEAR(p.y, 1 + 1.25f * -0.2f, 1e-3f);
    EXPECT_EQ(orderOf(t), 2);
}

TEST_F(ToolButtonTest, AReleasedToolGlidesHomeAtItsPaceAndDropsItsOrderWhenItArrives) {
    ToolButton& t = tool("Cake", {.at = {-1, 0, 0}, .order = 1});
    frames(1);
    dragTo({-1, 0}, {3, 2}, 30);
    glm::vec3 from = t.transform().localPosition();
    glm::vec3 home(-1, 0, 0);
    // Emptied just before the release, so the count of "BackOnPos" at the end covers this return
    // alone.
    Log::clear();
    release();
    EXPECT_TRUE(logged("BackOnPos"));
    EXPECT_EQ(orderOf(t), 2) << "still above the room while returning";

    // Each frame covers smoothDeltaTime x 5 of what is left.
    float k = Time::smoothDeltaTime() * 5;
    // The frame run by release() already makes the first step home, so one step is expected here
    // and not the resting place.
    glm::vec3 expected = from + (home - from) * k;
    EXPECT_NEAR(glm::distance(t.transform().localPosition(), expected), 0, 1e-4f);
    // After n steps the distance is its start times (1 - k)^n, solved here for 0.01. With k = 0.1
    // and about 4.47 units to go, the logarithms give 57.9, so 58 steps. This holds only while the
    // smoothed frame time stays constant.
    int framesHome = static_cast<int>(std::ceil(std::log(0.01f / glm::distance(from, home)) / std::log(1 - k)));
    // Starts at 1 because the release frame has already taken a step. The limit of 1000 turns a
    // return that never ends into a failed check instead of an endless loop.
    int n = 1;
    while (orderOf(t) == 2 && n < 1000) {
        frames(1);
        ++n;
    }
    EXPECT_NEAR(n, framesHome + 1, 1) << "ends in the frame after the step that comes within 0.01";
    EXPECT_EQ(orderOf(t), 1);
    float left = glm::distance(t.transform().localPosition(), home);
    EXPECT_LT(left, 0.01f);
    EXPECT_GT(left, 0) << "not snapped home";
    std::size_t lines = logLines().size();
    glm::vec3 rest = t.transform().localPosition();
    frames(5);
    EXPECT_EQ(t.transform().localPosition(), rest) << "the return has ended";
    EXPECT_EQ(logLines().size(), lines);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "BackOnPos"), 1);
}

TEST_F(ToolButtonTest, DeactivatingAReturningToolEndsTheReturnWhereItStands) {
    ToolButton& t = tool("Fruit", {.at = {-2, 0, 0}, .order = 1});
    frames(1);
    dragTo({-2, 0}, {2, 0}, 20);
    release();
    frames(3);
    t.gameObject().setActive(false);  // the fruit fell into the machine
    glm::vec3 stopped = t.transform().localPosition();
    // Makes sure the return was really cut short: a tool already close to home would pass the
    // later checks without proving anything.
    EXPECT_GT(glm::distance(stopped, glm::vec3(-2, 0, 0)), 1);
    t.gameObject().setActive(true);
    frames(30);
    EXPECT_EQ(t.transform().localPosition(), stopped);
    EXPECT_EQ(orderOf(t), 2) << "the ended return never restored the order";
}

TEST_F(ToolButtonTest, APressDuringTheReturnDoesNotStopItAndItsEndDropsTheOrderWhileHeld) {
    ToolButton& t = tool("Cake", {.order = 1});
    frames(1);
    dragTo({0, 0}, {1.5f, 0}, 20);
    release();
    frames(2);
    // Taken before the press, whose frame moves the tool further. The pointer therefore holds at a
    // point slightly behind the tool, and `p` has to be read again afterwards.
    glm::vec2 caught(t.transform().localPosition());
    press(caught);  // caught again on its way home (the return moved it on in this frame)
    float k = Time::smoothDeltaTime() * 5;
    glm::vec3 p = t.transform().localPosition();
    frames(1);
    // The drag pulls 80% towards the pointer, then the return a share towards home.
    glm::vec3 dragged(Mathf::lerp(p.x, caught.x, 0.8f), Mathf::lerp(p.y, caught.y, 0.8f), 0);
    // Home is the origin, so moving a share k towards it is the same as multiplying by 1 - k. The
    // order matters: returning first and dragging second would end at a different point.
    EXPECT_NEAR(glm::distance(t.transform().localPosition(), dragged * (1 - k)), 0, 1e-4f);
    frames(30);
    // With k = 0.1 the two pulls settle at about 0.88 of the pointer's distance from home. That is
    // well outside the 0.01 that ends the return, so the order stays at 2 however long the tool is
    // held there.
    EXPECT_EQ(orderOf(t), 2) << "held away from home: the two pulls balance and the return goes on";
    pointAt({0, 0});  // brought home by hand
    int n = 0;
    while (orderOf(t) == 2 && n < 600) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(orderOf(t), 1) << "the return ends even though the tool is held";
    EXPECT_LT(n, 600);
    frames(2);
    // The one release heard is the first, before the tool was caught. The return ended without a
    // second one being sent.
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryMouseUp"), 1) << "still held";
    release();
}

// ---------------------------------------------------------------- contacts and triggers

struct TriggerCase {
    const char* name;
    bool toolIsTrigger;  // else the area is
};

class Triggers : public ToolButtonTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(Triggers, DraggedOntoAStaticAreaAndOffAgainOnceEachWithTheKeyWrittenFirst) {
    ToolButton& t = tool("CakeToEat", {.at = {-3, 0, 0}});
    GameObject& mouth = area("Mouth", {3, 0}, {2, 2}, !GetParam().toolIsTrigger);
    mouth.setTag("FaceCollider");
    frames(1);
    // The tool's box exists only after its first frame, so the flag cannot be set earlier. The
    // area got the opposite value, which leaves exactly one trigger in the pair.
    t.getComponent<BoxCollider2D>()->isTrigger = GetParam().toolIsTrigger;
    frames(1);
    // A wrong value planted on purpose: if the tool wrote its name after sending the message, a
    // handler would record "Stale" and the loop over triggerKeys() would fail.
    SettingsStore::current().setString("CurrentTriggerToolName", "Stale");

    dragTo({-3, 0}, {3, 0}, 10);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryTriggerEnter Mouth"), 1);
    EXPECT_EQ(ToolReceiver::count("Helper CakePastryTriggerEnter Mouth"), 1);
    EXPECT_TRUE(logged(": CakePastry : Mouth"));
    int stays = ToolReceiver::count("Manager CakePastryTriggerStay Mouth");
    EXPECT_GE(stays, 5);
    EXPECT_EQ(pref("CurrentTriggerToolName"), "CakeToEat") << "the tool's own name, not the other's";
    // Runs before the tool is pulled off, so it covers the enter and stay messages of both
    // receivers and none of the exits.
    for (const std::string& k : ToolReceiver::triggerKeys()) EXPECT_EQ(k, "CakeToEat");

    pointAt({-3, 0});
    // One step is enough to get clear: from x = 3, 80% of the way to -3 is -1.8, while the mouth
    // begins at x = 2. The other frames would expose a repeated exit.
    frames(5);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryTriggerExit Mouth"), 1);
    EXPECT_EQ(ToolReceiver::count("Helper CakePastryTriggerExit Mouth"), 1);
    EXPECT_TRUE(SettingsStore::current().hasKey("CurrentTriggerToolName"));
    EXPECT_EQ(pref("CurrentTriggerToolName"), "") << "cleared: a later test for a pill's name fails";
    EXPECT_EQ(ToolReceiver::triggerKeys().back(), "");
    release();
    frames(3);
    EXPECT_EQ(ToolReceiver::count("Manager CakePastryTriggerEnter Mouth"), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, Triggers,
                         ::testing::Values(TriggerCase{"AreaIsTheTrigger", false}, TriggerCase{"ToolIsTheTrigger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolButtonTest, ContactsAndTriggersGoToOnCollisionWhenItIsGiven) {
    GameObject& clinic = GameObject::create("Clinic");
    clinic.addComponent<ToolReceiver>();
    ToolButton& t = tool("Stetho", {.type = BT::StethoScope, .at = {-3, 0, 0}});
    // Set before the first frame, because that is when an empty OnCollision is filled from
    // OnClick.
    t.OnCollision = &clinic;
    area("Chest", {3, 0}, {2, 2}, true);
    frames(1);
    dragTo({-3, 0}, {3, 0}, 2);
    EXPECT_EQ(ToolReceiver::count("Clinic StethoScopeTriggerEnter Chest"), 1);
    EXPECT_EQ(ToolReceiver::count("Manager StethoScopeTriggerEnter Chest"), 0);
    release();
}

TEST_F(ToolButtonTest, SolidContactsSendCollisionMessagesWithTheOtherObject) {
    // A pill on a falling body of its own lands on the table, then is lifted off it.
    ToolButton& t = tool("Pill", {.type = BT::MedicinePill, .draggable = false, .at = {0, 2, 0}});
    // The tool is not draggable, so it adds no kinematic body of its own, and this one is left
    // free to fall.
    Rigidbody2D& rb = t.gameObject().addComponent<Rigidbody2D>();
    t.gameObject().addComponent<BoxCollider2D>();
    area("Table", {0, -1}, {6, 1}, false);
    runFor(2);
    EXPECT_EQ(ToolReceiver::count("Manager MedicinePillCollisionEnter Table"), 1);
    EXPECT_GE(ToolReceiver::count("Manager MedicinePillCollisionStay Table"), 10);
    EXPECT_EQ(ToolReceiver::count("Helper MedicinePillCollisionEnter Table"), 1);
    // Made kinematic before it is lifted, so gravity cannot bring the pill back down onto the
    // table during the frames that follow.
    rb.bodyType = RigidbodyType2D::Kinematic;
    t.transform().setPosition({0, 4, 0});
    frames(5);
    EXPECT_EQ(ToolReceiver::count("Manager MedicinePillCollisionExit Table"), 1);
}

// ---------------------------------------------------------------- bad input

TEST_F(ToolButtonTest, AToolWithoutAReceiverSaysSoOnceAndStillWorks) {
    ToolButton& t = tool("Lamp", {.type = BT::Lights, .draggable = false, .order = 5, .receiver = false});
    t.gameObject().addComponent<BoxCollider2D>();
    frames(1);
    EXPECT_EQ(lastLog(), "ToolButton Lamp: no receiver in OnClick; its messages go nowhere (set OnClick to the room's manager)");
    // Counted after the first frame's complaint, so the later comparison shows that press, drag
    // and release add no further line.
    std::size_t lines = logLines().size();
    press({0, 0});
    EXPECT_EQ(orderOf(t), 2);
    EXPECT_EQ(pref("CurrentToolName"), "Lamp");
    frames(2);
    release();
    EXPECT_EQ(orderOf(t), 0);
    EXPECT_EQ(logLines().size(), lines);
    EXPECT_TRUE(ToolReceiver::heard().empty());
}

TEST_F(ToolButtonTest, AContentToolWithAnUnknownKindLoadsAsNoneAndTheRoomStillWorks) {
    loadContent("Home", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
      {"name": "Manager", "components": [{"type": "ToolReceiver"}]},
      {"name": "Cake", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [1, 1]}},
        {"type": "ToolButton", "fields": {"buttonType": "Cupcake", "OnClick": "/Manager", "DragPosOffset": [0, 0.5]}}]},
      {"name": "Volume", "position": [3, 0, 0], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [1, 1]}},
        {"type": "ToolButton", "fields": {"buttonType": "iPodVolumeDown", "OnClick": "/Manager"}}]}]})");
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    std::vector<std::string> errors;
    for (const std::string& l : logLines())
        if (l.find("Cupcake") != std::string::npos) errors.push_back(l);
    // Has to stop the test on failure, because the loop below indexes errors[0].
    ASSERT_EQ(errors.size(), 1u) << lastLog();
    // The single line must be enough to find the mistake in the content: it has to name the scene,
    // the object's path and the field, along with two other kind names.
    for (const char* part : {"Home", "/Cake", "ToolButton.buttonType", "HeadPhone", "RestartButton"})
        EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in: " << errors[0];

    auto* cake = GameObject::find("Cake")->getComponent<ToolButton>();
    EXPECT_EQ(cake->buttonType, BT::None);
    EXPECT_EQ(cake->DragPosOffset, glm::vec2(0, 0.5f)) << "the other fields are read";
    // screenOf() converts through this pointer, which still refers to the camera made in SetUp for
    // the Room scene. It must point to the new scene's camera before anything is pressed.
    camera = Camera::main();
    ToolReceiver::heard().clear();
    press({0, 0});
    release();
    press({3, 0});
    release();
    // This scene's Manager has no Helper below it, so each message leaves one line. The cake's
    // release and the volume tool's press are missing because ToolReceiver registers no handler
    // for those names.
    EXPECT_EQ(ToolReceiver::heard(), (std::vector<std::string>{"Manager NoneMouseDown", "Manager iPodVolumeDownMouseUp"}));
}

}  // namespace
}  // namespace ovalune
