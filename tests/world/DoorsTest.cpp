// DoorsTest: the sliding double doors open for the player and close 3 s after they leave; the
// numbered doors and drawers ease to their poses, are labelled only while the player moves, and
// open by the digit typed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "support/EngineHarness.h"
#include "world/DoorSlider.h"
#include "world/h005_findCam.h"
#include "world/h005_openAnim_S.h"
#include "world/h005_openDoor_S.h"

namespace ovalune {
namespace {

using Type = h005_openAnim_S::enumType;
using Dir = h005_openAnim_S::enumDir;

// Shared base of the door fixtures below. `player` starts out null and is filled in by a derived
// SetUp, which has to happen before walk() is called, because walk() dereferences it.
class DoorsTest : public test::EngineHarness {
protected:
    GameObject* player = nullptr;

    /// The player: a kinematic body tagged "Player", standing at `at`.
    GameObject& makePlayer(glm::vec3 at) {
        GameObject& p = GameObject::create("Mother");
        p.setTag("Player");
        // Kinematic, so the body goes where movePosition() puts it and forces do not push it
        // about.
        p.addComponent<Rigidbody>().isKinematic = true;
        p.addComponent<BoxCollider>().size = glm::vec3(0.4f, 1.6f, 0.4f);
        p.transform().setPosition(at);
        return p;
    }

    /// Moves the player along a straight line over `seconds`.
    void walk(glm::vec3 to, double seconds) {
        // The start is read once, before the loop. Reading it again at each step would turn the
        // even walk into one that slows down as it nears the goal.
        glm::vec3 from = player->transform().position();
        int n = static_cast<int>(seconds / kDt);
        // Counts from 1 to n, so the last step lerps by n/n = 1 and ends exactly on `to`. A time
        // shorter than one frame gives n = 0 and moves nothing.
        for (int i = 1; i <= n; ++i) {
            player->getComponent<Rigidbody>()->movePosition(Mathf::lerp(from, to, float(i) / float(n)));
            // One frame per step lets the physics see the body at each place along the way, so
            // triggers are entered and left as in a real walk.
            frames(1);
        }
    }
};

// ---- sliding doors ----

class DoorSliderTest : public DoorsTest {
protected:
    // The animators of the two doors. The tests read their "door" bool rather than a pose.
    Animator* left = nullptr;
    Animator* right = nullptr;

    void SetUp() override {
        DoorsTest::SetUp();
        loadBuilt("Doors", [this] {
            GameObject& trigger = GameObject::create("SlideTrigger");
            BoxCollider& box = trigger.addComponent<BoxCollider>();
            // Centred on the origin, the box reaches from z = -1 to z = 1, so a player starting at
            // z = -6 stands well outside.
            box.size = glm::vec3(2, 2, 2);
            box.isTrigger = true;
            DoorSlider& s = trigger.addComponent<DoorSlider>();
            // `out` is the address of the fixture's own pointer, so one loop can fill both `left`
            // and `right`.
            for (auto [name, out] : {std::pair{"DoorL", &left}, std::pair{"DoorR", &right}}) {
                GameObject& d = GameObject::create(name);
                Animator& a = d.addComponent<Animator>();
                // The controller has one state and no transitions, so setting "door" moves
                // nothing. It is enough for tests that look at the parameter alone.
                a.controller = AnimatorController::fromJson(
                    "Slide", Json::parse(R"({"defaultState": "Shut", "parameters": {"door": false},
                                             "states": [{"name": "Shut"}]})"));
                *out = &a;
                (name[4] == 'L' ? s.doorL : s.doorR) = &d;
            }
            player = &makePlayer({0, 0, -6});
        });
    }
};

TEST_F(DoorSliderTest, StayOpenWhileThePlayerStandsInsideAndCloseThreeSecondsAfterTheyLeave) {
    frames(5);
    EXPECT_FALSE(left->getBool("door"));
    walk({0, 0, 0}, 1.0);
    // Five seconds inside is longer than the 3 s wait, so a wait that ran while she stood there
    // would show as a closed door.
    runFor(5);
    EXPECT_TRUE(left->getBool("door"));
    EXPECT_TRUE(right->getBool("door"));

    // She covers 6 units in 0.5 s. With a half depth of 0.2 she clears the box at z = -1.2, about
    // 0.1 s in, so the wait has run about 0.4 + 2.3 = 2.7 s at the next check and about 3.2 s at
    // the one after.
    walk({0, 0, -6}, 0.5);
    runFor(2.3);
    EXPECT_TRUE(left->getBool("door")) << "still inside the 3 s wait";
    runFor(0.5);
    EXPECT_FALSE(left->getBool("door"));
    EXPECT_FALSE(right->getBool("door"));
}

TEST_F(DoorSliderTest, APlayerBackWithinTheWaitSeesThemCloseAndReopen) {
    walk({0, 0, 0}, 0.5);
    walk({0, 0, -6}, 0.2);
    // Back inside about 1.4 s after leaving, so more than half of the wait is still to run.
    runFor(1);
    walk({0, 0, 0}, 0.2);
    bool closed = false;
    // Looks after each frame, since the doors stay closed too briefly for one long run to catch
    // it. The limit of 200 frames turns doors that never close into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && !closed; ++i) {
        frames(1);
        closed = !left->getBool("door");
    }
    EXPECT_TRUE(closed) << "the wait started on leaving still runs out";
    frames(3);
    EXPECT_TRUE(left->getBool("door")) << "reopened on the next step inside";
}

TEST_F(DoorSliderTest, ADoorWithoutItsAnimatorIsOneLogLineAndTheOtherStillOpens) {
    destroyImmediate(*left);
    // The component is gone, so the pointer is cleared rather than left dangling.
    left = nullptr;
    // Lines are counted from here, which keeps what was logged during loading out of the total.
    std::size_t before = logLines().size();
    walk({0, 0, 0}, 0.5);
    // Two seconds inside the trigger give a message repeated on each step ample time to show up as
    // more than one line.
    runFor(2);
    EXPECT_TRUE(right->getBool("door"));
    int lines = 0;
    for (std::size_t i = before; i < logLines().size(); ++i)
        if (logLines()[i].find("DoorSlider") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

// ---- doors and drawers that swing and slide ----

class OpenAnimTest : public DoorsTest {
protected:
    // Loads a fresh scene holding one door or drawer and returns its component. The closed
    // position (1, 2, 3) differs on each axis and is not zero, so a pose set absolutely instead of
    // relative to the closed one would be noticed.
    h005_openAnim_S* make(Type type, Dir dir, glm::vec3 boxSize = glm::vec3(1)) {
        h005_openAnim_S* a = nullptr;
        loadBuilt("Doors", [&] {
            GameObject& d = GameObject::create("Drawer");
            d.transform().setLocalPosition({1, 2, 3});
            d.addComponent<BoxCollider>().size = boxSize;
            a = &d.addComponent<h005_openAnim_S>();
            a->Type = type;
            a->Direction = dir;
        });
        return a;
    }
};

TEST_F(OpenAnimTest, DrawersSlideOutByTheirBoxSizeOverTheRange) {
    struct Case {
        Dir dir;
        glm::vec3 open;
    } cases[] = {
        {Dir::Left, {1, 2, 3.5f}},   // box z 0.6 / 1.2 = 0.5 beyond the closed z
        {Dir::Right, {1, 2, 2.5f}},
        {Dir::Middle, {1.25f, 2, 3}},  // box x 0.3 / 1.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.dir));
        h005_openAnim_S* a = make(Type::Drawer, c.dir, {0.3f, 0.5f, 0.6f});
        runFor(1);
        EXPECT_EQ(a->transform().localPosition(), glm::vec3(1, 2, 3)) << "still until told";
        // Two messages do two jobs: sandAnimOpen flips which pose is aimed at, and sandAnimOn sets
        // whether the easing runs.
        a->sendMessage("sandAnimOpen");
        a->sendMessage("sandAnimOn", true);
        frames(1);
        glm::vec3 step = a->transform().localPosition();
        // For Dir::Left the way is 0.5 long, so the first frame must cover 2 x kDt x 0.5 = kDt
        // units.
        EXPECT_NEAR(glm::distance(step, glm::vec3(1, 2, 3)), 2 * kDt * glm::distance(c.open, glm::vec3(1, 2, 3)), 1e-4)
            << "eases by 2 x frame time of the way";
        // Easing leaves a remainder that shrinks by about e^-2 a second. After 6 s that is roughly
        // 6e-6 of the way, far inside the tolerance.
        runFor(6);
        EXPECT_NEAR(glm::distance(a->transform().localPosition(), c.open), 0, 1e-3);
        EXPECT_TRUE(a->animOn) << "never switches itself off";
        // The same message again aims back at the closed pose. sandAnimOn is not repeated, because
        // animOn has stayed true.
        a->sendMessage("sandAnimOpen");
        runFor(6);
        EXPECT_NEAR(glm::distance(a->transform().localPosition(), glm::vec3(1, 2, 3)), 0, 1e-3);
    }
}

TEST_F(OpenAnimTest, DoorsSwingByTheRangeAboutTheirAxis) {
    struct Case {
        Dir dir;
        glm::vec3 euler;
    } cases[] = {{Dir::Left, {0, 90, 0}}, {Dir::Right, {0, -90, 0}}, {Dir::Middle, {0, 0, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.dir));
        h005_openAnim_S* a = make(Type::Door, c.dir);
        a->sandAnimOpen();
        a->sandAnimOn(true);
        runFor(8);
        glm::quat want = Mathf::euler(c.euler);
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1 and its sign is ignored.
        EXPECT_NEAR(std::abs(glm::dot(a->transform().localRotation(), want)), 1, 1e-5);
        a->sandAnimOpen();
        runFor(8);
        EXPECT_NEAR(std::abs(glm::dot(a->transform().localRotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5);
    }
}

// ---- numbered doors ----

class NumberedDoorsTest : public DoorsTest {
protected:
    h005_openDoor_S* finder = nullptr;
    // In order of creation, which is also left to right along x. The tests match this order
    // against the numbers on the labels.
    std::vector<h005_openAnim_S*> doors;
    Camera* cam = nullptr;

    void SetUp() override {
        DoorsTest::SetUp();
        loadBuilt("Doors", [this] {
            // Four units to the left of the first door, so the finder has nothing around it until
            // she walks.
            player = &makePlayer({-4, 0, 0});
            GameObject& box = GameObject::create("DoorFinder");
            // As a child at local zero, the finder's box travels with the player.
            box.transform().setParent(&player->transform());
            box.transform().setLocalPosition({0, 0, 0});
            box.transform().setLocalScale({3, 2, 3});
            box.addComponent<BoxCollider>().isTrigger = true;
            finder = &box.addComponent<h005_openDoor_S>();

            GameObject& label = GameObject::create("KeyNumber");
            label.addComponent<TextMesh>();
            label.addComponent<h005_findCam>();
            label.transform().setPosition({0, -50, 0});  // the template stands out of the way
            finder->keyNumberP = &label;

            GameObject& c = GameObject::create("MainCamera");
            c.setTag("MainCamera");
            cam = &c.addComponent<Camera>();
            // Turned about two axes, so labels left at no rotation could not pass for labels
            // facing the camera.
            c.transform().setRotation(Mathf::euler({20, 40, 0}));

            for (int i = 0; i < 3; ++i) {
                GameObject& d = GameObject::create("Door" + std::to_string(i + 1));
                // The middle one carries the other tag, so finding three shows that both tags are
                // picked up. Its Type is still Door, as it is for its neighbours.
                d.setTag(i == 1 ? "DRAWER" : "DOOR");
                d.transform().setPosition({0.6f * float(i), 0, 1});
                d.addComponent<BoxCollider>().size = glm::vec3(0.5f, 1, 0.2f);
                doors.push_back(&d.addComponent<h005_openAnim_S>());
                doors.back()->Type = Type::Door;
            }
        });
    }

    std::string labelText(int i) const {
        // at() throws when there is no such label, instead of reading past the end. A label that
        // has been destroyed gives an empty text.
        const Ref<GameObject>& l = finder->keyNumbers.at(i);
        return l ? l->getComponent<TextMesh>()->text : "";
    }
};

TEST_F(NumberedDoorsTest, MovingAmongDoorsLabelsThemInOrderAndStandingStillNeverRelabels) {
    runFor(1);
    EXPECT_TRUE(finder->keyNumbers.empty()) << "nothing around her";
    walk({0.6f, 0, 0}, 1.5);
    ASSERT_EQ(finder->allDoor.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(finder->allDoor[i].get(), &doors[i]->gameObject());
        EXPECT_EQ(labelText(i), std::to_string(i + 1));
        EXPECT_EQ(finder->keyNumbers[i]->transform().parent(), &doors[i]->transform());
        // 0.25 is half of the door box's x size of 0.5.
        EXPECT_NEAR(glm::distance(finder->keyNumbers[i]->transform().localPosition(), glm::vec3(0.25f, 0, 0)), 0, 1e-5);
    }
    EXPECT_FALSE(finder->on);

    runFor(0.5);  // the last move sample runs out
    // The objects themselves are kept for comparison, because labels destroyed and made anew would
    // show the same texts.
    std::vector<GameObject*> shown;
    for (const Ref<GameObject>& l : finder->keyNumbers) shown.push_back(l.get());
    runFor(3);
    ASSERT_EQ(finder->keyNumbers.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(finder->keyNumbers[i].get(), shown[i]) << "the same labels";

    // The labels read the way the camera looks.
    glm::quat facing = finder->keyNumbers[0]->transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(facing, cam->transform().rotation())), 1, 1e-4);

    walk({-8, 0, 0}, 1.5);
    EXPECT_TRUE(finder->keyNumbers.empty()) << "walking away clears them";
    EXPECT_TRUE(finder->on);
}

TEST_F(NumberedDoorsTest, TypingADigitTogglesThatDoorAndItKeepsEasing) {
    walk({0.6f, 0, 0}, 1.5);
    runFor(0.5);
    ASSERT_EQ(finder->allDoor.size(), 3u);
    // Typed digits count from 1, so "3" means doors[2].
    InputSource::text("3");
    frames(2);
    EXPECT_TRUE(doors[2]->open);
    EXPECT_TRUE(doors[2]->animOn);
    EXPECT_FALSE(doors[0]->open);
    EXPECT_FALSE(doors[1]->open);
    runFor(6);
    EXPECT_NEAR(std::abs(glm::dot(doors[2]->transform().localRotation(), Mathf::euler({0, 90, 0}))), 1, 1e-4);

    // The same digit turns the door back, while animOn stays true throughout.
    InputSource::text("3");
    frames(2);
    EXPECT_FALSE(doors[2]->open);
    EXPECT_TRUE(doors[2]->animOn);
    runFor(6);
    EXPECT_NEAR(std::abs(glm::dot(doors[2]->transform().localRotation(), glm::quat(1, 0, 0, 0))), 1, 1e-4);

    InputSource::text("7");  // beyond the doors found
    frames(2);
    // Door 3 was just shut again, so the three start out closed and one opened by mistake would
    // show.
    for (h005_openAnim_S* d : doors) EXPECT_FALSE(d->open);
}

TEST_F(NumberedDoorsTest, Fire2WithADigitPastTheDoorsFoundLogsOutOfRange) {
    walk({0.6f, 0, 0}, 1.5);
    runFor(0.5);
    // Left Alt acts as Fire2 here. It goes down a frame ahead of the digit, so the button is
    // already held when the digit arrives.
    InputSource::key(KeyCode::LeftAlt, true);
    frames(1);
    InputSource::text("0");
    frames(2);
    InputSource::key(KeyCode::LeftAlt, false);
    EXPECT_TRUE(logged("Out of range"));
    for (h005_openAnim_S* d : doors) EXPECT_FALSE(d->open);
}

}  // namespace
}  // namespace ovalune
