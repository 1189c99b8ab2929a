// LevelPropsTest: the guidance arrow and its clock freeze, the lawn mower's completion, the star's
// spin and collection, the rating star's tap, the interior's distance test, the health bar's
// easing, the hit sounds and the timed throw.
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "chores/Arrow.h"
#include "chores/GrassCutter.h"
#include "chores/HUDController.h"
#include "chores/HitSounds.h"
#include "chores/InteriorController.h"
#include "chores/StarRotation.h"
#include "chores/Throw.h"
#include "chores/TouchOnStar.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Operations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/packages/HealthMotor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "level/GamePlay.h"
#include "screens/GlobalValue.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using Thing = GamePlay::_3DLevelThings;

// Compares the distance between the two points with `eps`, not each coordinate, and strictly: a
// distance equal to `eps` fails. Directions are compared the same way, as the points their unit
// vectors reach.
void expectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
    EXPECT_LT(glm::length(a - b), eps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// 500 equal samples at a rate of 1000 last half a second. The tests lean on that length: a sound
// started within the last 0.4 s is still found by oneShots(), and a wait of one second outlasts
// it.
std::shared_ptr<AudioClip> clip(const char* name) {
    return AudioClip::create(name, std::vector<float>(500, 0.25f), 1000);
}

/// The one-shot sources playing now: their clip names and positions.
std::vector<std::pair<std::string, glm::vec3>> oneShots() {
    // Names and positions are copied out, so the result stays usable after the sources themselves
    // are gone. Sources with another object name, or without a clip, are left out.
    std::vector<std::pair<std::string, glm::vec3>> out;
    for (AudioSource* s : findObjectsOfType<AudioSource>())
        if (s->name() == "One shot audio" && s->clip) out.emplace_back(s->clip->name(), s->transform().position());
    return out;
}

/// A scene with a GamePlay whose level 1 is a 3D level of the given kind and route.
class LevelPropsTest : public test::EngineHarness {
protected:
    // These raw pointers belong to the scene that level() built last. Loading another scene leaves
    // them stale, so a test that calls loadBuilt() itself must not use them afterwards.
    GamePlay* play = nullptr;
    GameObject* pnlLevelUp = nullptr;
    GameObject* particle = nullptr;
    std::vector<GameObject*> targets;

    /// Builds GamePlay (level 1: `thing`, with `route` arrow targets) and whatever `more` adds.
    void level(Thing thing, std::vector<glm::vec3> route, std::function<void()> more = {}) {
        // Level numbers start at 1 and the list at 0, so CurrentLevel 1 selects levels[0], the
        // entry filled in below. Both settings are written before the scene is loaded.
        SettingsStore::current().setInt("CurrentLevel", 1);
        SettingsStore::current().setInt("Tutorial", 1);
        // The builder captures `thing`, `route` and `more` by copy and reaches the fixture's
        // fields through `this`, so what it creates can be handed back to the test.
        loadBuilt("Game", [=, this] {
            pnlLevelUp = &GameObject::create("pnlLevelUp");
            pnlLevelUp->setActive(false);
            particle = &GameObject::create("LevelUpParticle");
            particle->setActive(false);
            // Emptied on each build, so that no pointer from an earlier scene gets into the new
            // level's route.
            targets.clear();
            for (std::size_t i = 0; i < route.size(); ++i) {
                GameObject& t = GameObject::create("Target" + std::to_string(i));
                t.transform().setPosition(route[i]);
                targets.push_back(&t);
            }
            GamePlay& g = GameObject::create("GamePlay").addComponent<GamePlay>();
            g.levels.assign(2, {});
            g.levels[0]._3DlvlThing = thing;
            g.levels[0].levelData.levelUpParticle = particle;
            // The order of `route` becomes the order of the guided steps. An empty route leaves
            // lookAtObj empty, which is the case the arrow answers by switching itself off.
            for (GameObject* t : targets) g.levels[0].levelData.lookAtObj.emplace_back(t);
            g.pnlLevelUp = pnlLevelUp;
            play = &g;
            // Runs last, but still inside the same build: the objects it adds find GamePlay in
            // place with its level, its panel and its route filled in.
            if (more) more();
        });
    }
};

// ---------------------------------------------------------------- Arrow

class ArrowTest : public LevelPropsTest {
protected:
    Arrow* arrow = nullptr;
    // Two units above targets that lie on the floor, so the arrow must tilt as well as turn:
    // towards (4, 0, 0) the direction is (4, -2, 0), about (0.894, -0.447, 0) once normalized.
    static constexpr glm::vec3 kArrowAt{0, 2, 0};

    // The arrow is created after GamePlay and its targets, through the `more` hook, so one call
    // gives a level whose arrow has already had its first frame when it returns.
    void withArrow(std::vector<glm::vec3> route) {
        level(Thing::ServeBreakfastLevel, std::move(route), [this] {
            GameObject& a = GameObject::create("Arrow");
            a.transform().setPosition(kArrowAt);
            arrow = &a.addComponent<Arrow>();
        });
    }
    // Checks the result twice: the direction the arrow really faces, and the target it reports in
    // its serialized lookAtObject field, which is written as the object's path.
    void expectPointsAt(std::size_t target, const std::string& when) {
        glm::vec3 want = glm::normalize(targets[target]->transform().position() - kArrowAt);
        expectNear(arrow->transform().forward(), want, 1e-4f, when);
        EXPECT_EQ(fieldsToJson(*arrow)["lookAtObject"], targets[target]->transform().path()) << when;
    }
};

TEST_F(ArrowTest, FollowsTheRouteStepByStepAndStopsTheClockTheFrameAfterTheLastStep) {
    // The index is static and outlives a scene. Were 5 kept, it would lie past the end of this
    // three-target route and the clock would be stopped from the start; the arrow has to set it
    // back to 0.
    Arrow::index = 5;  // left over from a previous level
    withArrow({{4, 0, 0}, {0, 0, 6}, {-3, 0, -3}});
    EXPECT_EQ(Arrow::ins.get(), arrow);
    EXPECT_EQ(Arrow::index, 0);
    expectPointsAt(0, "first frame");
    runFor(1.1);  // the level start
    ASSERT_FALSE(play->timeStop);

    for (int step = 1; step <= 2; ++step) {
        // Setting the index is all a step takes: the arrow reads it on its next frame and turns to
        // targets[step]. Steps 1 and 2 still have a target, so the clock keeps running.
        Arrow::index = step;  // a pick-up
        frames(1);
        expectPointsAt(static_cast<std::size_t>(step), "the frame after step " + std::to_string(step));
        EXPECT_FALSE(play->timeStop) << "step " << step;
    }

    // The valid indices are 0 to 2, so 3 equals the length of the route. The arrow then stops the
    // clock but stays visible and keeps facing the last target, index 2, without reading past the
    // list.
    Arrow::index = 3;  // the third guided step: the route is done, the level is not
    frames(1);
    EXPECT_TRUE(play->timeStop);
    float frozen = play->remainingTime();
    runFor(2);
    // Exact equality is meant: a stopped clock must not lose even a fraction of a frame in two
    // seconds.
    EXPECT_EQ(play->remainingTime(), frozen);
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    expectPointsAt(2, "past the route's end");
    EXPECT_FALSE(pnlLevelUp->activeSelf());

    // Freezing is held every frame, so a clock restarted from elsewhere stops again at once.
    play->timeStop = false;
    frames(1);
    EXPECT_TRUE(play->timeStop);
}

TEST_F(ArrowTest, FollowsATargetThatMoves) {
    withArrow({{4, 0, 0}});
    // The index stays at 0 while the target crosses to the other side and rises to the arrow's
    // height, so the expected direction changes from (4, -2, 0) to straight along -x. An arrow
    // that turned only on a new step would fail here.
    targets[0]->transform().setPosition({-4, 2, 0});
    frames(1);
    expectPointsAt(0, "after the target moved");
}

TEST_F(ArrowTest, LevelWithoutTargetsSwitchesTheArrowOffOnItsFirstFrameAndTheClockStillRuns) {
    withArrow({});
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_TRUE(logged(
        "Arrow: level 1 has no arrow targets (levelData.lookAtObj is empty): the arrow is switched off"));
    // With no targets, index 0 already equals the route's length, which would otherwise count as a
    // finished route. The arrow must go off without stopping the clock, so the time left has to
    // fall by about one second per second.
    runFor(1.1);
    EXPECT_FALSE(play->timeStop);
    float running = play->remainingTime();
    runFor(1);
    EXPECT_NEAR(play->remainingTime(), running - 1, 0.05f);
    EXPECT_FALSE(arrow->gameObject().activeSelf());
}

TEST_F(ArrowTest, WithoutAnyLevelControllerTheArrowGoesOff) {
    // This scene has no GamePlay at all, so the arrow has no level to read a route from and must
    // cope with that on its first frame.
    loadBuilt("Bare", [this] { arrow = &GameObject::create("Arrow").addComponent<Arrow>(); });
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_EQ(Arrow::index, 0);
}

TEST_F(ArrowTest, DisableArrowSwitchesItsObjectOff) {
    withArrow({{4, 0, 0}});
    runFor(1.1);
    // The operation is found by name and argument count, so a renamed method or a changed
    // parameter list shows up as a null entry here. The result of invoke() is a routine; an empty
    // one means the work is already done when the call returns.
    const OperationTable::Entry* op = ClassInfo::find("Arrow")->operations.find("DisableArrow", 0);
    ASSERT_NE(op, nullptr);
    ReadContext ctx;
    EXPECT_FALSE(op->invoke(arrow, {}, ctx)) << "not a timed sequence";
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_FALSE(play->timeStop) << "switched off by the waypoint follower, the arrow stops nothing";
}

// ---------------------------------------------------------------- GrassCutter

struct LawnCase {
    // One lawn: the kind of level, how many tufts stand in the mower's way, and whether cutting
    // them is expected to complete the level.
    Thing thing;
    int tufts;
    bool completes;
};

// GoogleTest finds this function by argument lookup and uses it to describe the parameter in its
// messages; without it the case would be shown as raw bytes.
void PrintTo(const LawnCase& c, std::ostream* os) {
    *os << static_cast<int>(c.thing) << " with " << c.tufts << " tufts";
}

class LawnTest : public LevelPropsTest, public ::testing::WithParamInterface<LawnCase> {
protected:
    GameObject* mower = nullptr;
    GameObject* stone = nullptr;
    // Held as Ref because a cut tuft is destroyed: the reference then tests false, where a raw
    // pointer would dangle.
    std::vector<Ref<GameObject>> tufts;
    // Stays at -1 until the count reaches 12, and is then never overwritten, so tufts cut later do
    // not move the moment from which the level-up is timed.
    float twelfthAt = -1;  // game time of the frame that cut the 12th tuft

    /// Drives the mower along x to `x`, 0.1 per fixed step (a frame each).
    void mowTo(float x) {
        Rigidbody& rb = *mower->getComponent<Rigidbody>();
        // Starts from where the mower stands, so a second call goes on from the first. The margin
        // of 0.001 absorbs the rounding of repeated 0.1 steps, which could otherwise add one step
        // too many; a call for the place already reached does nothing.
        for (float at = mower->transform().position().x; at < x - 1e-3f; at += 0.1f) {
            rb.movePosition({at + 0.1f, 0, 0});
            // One frame per physics step, so every move is carried out before the next is asked
            // for. A step of 0.1 is smaller than a tuft's width of 0.2, so the blade cannot jump
            // over one.
            frames(1, Time::fixedDeltaTime());
            if (twelfthAt < 0 && cutterField("count") == 12) twelfthAt = Time::time();
        }
    }
    /// Runs frames until game time `t`.
    void runUntil(float t) {
        while (Time::time() < t) frames(1);
    }
    // Reads the cutter's fields through their serialized form, so the test can see its count and
    // its completion flag by name.
    Json cutterField(const char* name) { return fieldsToJson(*mower->getComponent<GrassCutter>())[name]; }
};

// Drives the mower over a row of tufts in two stages, first short of the twelfth and then past the
// last one, checking the count and the completion flag after each, and finally the timing of the
// level-up and the coins.
TEST_P(LawnTest, CountsEveryTuftAndOnlyTheTwelfthOfTheLawnLevelCompletesItOnce) {
    const LawnCase& c = GetParam();
    // Cleared first, so that the amount read at the end is what this level alone has paid.
    GlobalValue::setSavedCoins(0);
    level(c.thing, {}, [&, this] {
        mower = &GameObject::create("Mower");
        mower->addComponent<Rigidbody>().isKinematic = true;
        BoxCollider& blade = mower->addComponent<BoxCollider>();
        blade.size = {0.5f, 0.5f, 0.5f};
        // As a trigger the blade reports what it touches without pushing it, and as a kinematic
        // body the mower moves only where movePosition() sends it.
        blade.isTrigger = true;
        mower->addComponent<GrassCutter>();
        tufts.clear();
        for (int i = 1; i <= c.tufts; ++i) {
            GameObject& t = GameObject::create("Tuft" + std::to_string(i));
            // The tag is what sets a tuft apart from the stone below, which has the same collider
            // size but no tag and must be neither counted nor removed.
            t.setTag("Booti");
            t.transform().setPosition({static_cast<float>(i), 0, 0});
            t.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
            tufts.emplace_back(t);
        }
        stone = &GameObject::create("Stone");  // not grass: the mower rolls over it
        stone->transform().setPosition({0.5f, 0, 0});
        stone->addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    });

    // Stops between two tufts. At x = 11.5 the blade reaches to 11.75, while the twelfth tuft
    // begins at 11.9, so exactly eleven are cut. A lawn of 11 is finished here and the second
    // drive adds nothing.
    mowTo(static_cast<float>(std::min(c.tufts, 11)) + 0.5f);
    EXPECT_EQ(cutterField("count"), std::min(c.tufts, 11));
    EXPECT_EQ(cutterField("isComplete"), false);

    mowTo(static_cast<float>(c.tufts) + 0.5f);
    EXPECT_EQ(cutterField("count"), c.tufts);
    for (const Ref<GameObject>& t : tufts) EXPECT_FALSE(t) << "every tuft is cut";
    EXPECT_EQ(cutterField("isComplete"), c.completes);
    EXPECT_NE(GameObject::find("Stone"), nullptr);

    // The level-up follows one second after the twelfth tuft.
    if (c.completes) {
        // Measured from the twelfth tuft, not from now: with 15 tufts the mower has driven on for
        // nearly 40 steps since. That drive must take less than 0.98 s, or the check before the
        // level-up would come too late.
        runUntil(twelfthAt + 0.98f);
        EXPECT_FALSE(particle->activeSelf());
        runUntil(twelfthAt + 1.02f);
        EXPECT_TRUE(particle->activeSelf());
    }
    runFor(6);
    EXPECT_EQ(pnlLevelUp->activeSelf(), c.completes);
    int coins = GlobalValue::SavedCoins();
    if (c.completes) {
        // One payment lies from 150 to 199. A second one would bring the sum to at least 300, so
        // the upper bound catches a level completed twice.
        EXPECT_GE(coins, 150) << "paid once";
        EXPECT_LT(coins, 200) << "paid once";
    } else {
        EXPECT_EQ(coins, 0);
    }
}

// The cases surround the limit: 11 is one short, 12 just reaches it, and 15 goes beyond it and
// must still pay once. The last case cuts enough tufts in another kind of level, where they are
// counted but complete nothing.
INSTANTIATE_TEST_SUITE_P(Tufts, LawnTest,
                         ::testing::Values(LawnCase{Thing::RunTimeAnimatorLevel, 11, false},
                                           LawnCase{Thing::RunTimeAnimatorLevel, 12, true},
                                           LawnCase{Thing::RunTimeAnimatorLevel, 15, true},
                                           LawnCase{Thing::DogLevel, 15, false}));

// ---------------------------------------------------------------- StarRotation

struct SpinCase {
    float rotateSpeed;
    double seconds;
    float degrees;
};

class StarSpinTest : public test::EngineHarness, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(StarSpinTest, TurnsAboutItsOwnForwardAxisAtAHundredDegreesPerSpeedUnit) {
    const SpinCase& c = GetParam();
    StarRotation* star = nullptr;
    // A start away from the identity tells the star's own axis from the world's z axis; with no
    // rotation the two would be the same.
    const glm::quat start = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // forward is world +x
    loadBuilt("Stars", [&] {
        GameObject& g = GameObject::create("Star");
        g.transform().setRotation(start);
        star = &g.addComponent<StarRotation>();
        star->rotateSpeed = c.rotateSpeed;
    });
    // Read after the load, so that any turning done while the scene started is not counted in the
    // measured angle.
    const glm::quat begun = star->transform().rotation();
    runFor(c.seconds);
    // The turn is multiplied on the right, which applies it in the star's own frame. Forward is
    // the axis itself and cannot show the turn, so the up vector is compared as well, with a wider
    // tolerance for the many small steps that add up.
    glm::quat want = begun * glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1));
    expectNear(star->transform().forward(), start * glm::vec3(0, 0, 1), 1e-4f, "the axis stays");
    expectNear(star->transform().up(), want * glm::vec3(0, 1, 0), 2e-3f, "turned");
}

// The angle is speed × 100 × seconds: 3 × 100 × 0.5 = 150 degrees, and a negative speed turns the
// other way, -2 × 100 × 0.25 = -50.
INSTANTIATE_TEST_SUITE_P(Speeds, StarSpinTest,
                         ::testing::Values(SpinCase{3, 1.0, 300}, SpinCase{3, 0.5, 150}, SpinCase{1.5f, 1.0, 150},
                                           SpinCase{-2, 0.25, -50}));

class StarHitTest : public test::EngineHarness, public ::testing::WithParamInterface<bool> {};

TEST_P(StarHitTest, AHitRemovesTheHolderAndPlaysTheSoundOnceAtTheStar) {
    const bool held = GetParam();
    // References rather than pointers, since the test asks after the hit whether the two objects
    // still exist.
    Ref<GameObject> holder, star;
    loadBuilt("Stars", [&] {
        GameObject& s = GameObject::create("Star");
        if (held) {
            GameObject& h = GameObject::create("StarHolder");
            h.transform().setPosition({2, 0, 0});
            s.transform().setParent(&h.transform(), false);
            holder = h;
        }
        // Set in world space after the parenting, so the star stands at (2, 1, 0) with or without
        // a holder and both cases share the same fall and the same expected sound position.
        s.transform().setPosition({2, 1, 0});
        s.addComponent<BoxCollider>().size = {0.6f, 0.6f, 0.2f};
        s.addComponent<StarRotation>().starHitSound = clip("StarHit");
        star = s;
        // The ball's underside starts at 1.45 and the star's top is at 1.3. It falls that 0.15 in
        // well under the 0.4 s that follow, and the half-second clip is then still playing.
        GameObject& ball = GameObject::create("Ball");  // falls onto the star
        ball.transform().setPosition({2, 1.6f, 0});
        ball.addComponent<Rigidbody>();
        ball.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    });
    runFor(0.4);
    auto played = oneShots();
    // A star left in place is hit again by the bouncing ball: a sound each time.
    ASSERT_EQ(played.size() == 1, held) << played.size();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].first, "StarHit");
    expectNear(played[0].second, {2, 1, 0}, 1e-4f, "at the star");
    if (held) {
        EXPECT_FALSE(holder) << "the holder goes";
        EXPECT_FALSE(star) << "and the star with it";
    } else {
        EXPECT_TRUE(star);
        EXPECT_TRUE(
            logged("StarRotation: star 'Star' has no parent to remove when hit: put the star under its "
                   "holder object"));
    }
}

INSTANTIATE_TEST_SUITE_P(Holder, StarHitTest, ::testing::Bool());

// ---------------------------------------------------------------- TouchOnStar

class StarListener : public Behaviour {
    OVALUNE_COMPONENT(StarListener)
public:
    // One list shared by all listeners, filled in the order in which they are told. It outlives
    // the scene, so each test has to clear it before it starts.
    static std::vector<std::string>& heard() {
        static std::vector<std::string> h;
        return h;
    }
    // Writes the listener's own name before the star's, so one entry shows both who was told and
    // which star was passed; a null star is recorded as "null".
    void ClickedOnStar(GameObject* star) { heard().push_back(name() + " " + (star ? star->name() : "null")); }
    // Binds the method to the message name. The sender knows that name and not this class, so the
    // string must match what the star sends.
    static void messages(Messages<StarListener>& m) { m.on("ClickedOnStar", &StarListener::ClickedOnStar); }
};
OVALUNE_REGISTER_COMPONENT(StarListener)

class TouchOnStarTest : public test::EngineHarness {
protected:
    Camera* camera = nullptr;
    TouchOnStar* star = nullptr;

    void SetUp() override {
        StarListener::heard().clear();
        EngineHarness::SetUp();
        loadBuilt("Rate", [this] {
            GameObject& cam = GameObject::create("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 0, -10});
            camera = &cam.addComponent<Camera>();
            camera->orthographic = true;
            camera->orthographicSize = 5;
            GameObject& panel = GameObject::create("RatePanel");
            // Three listeners mark how far the message goes: on the receiver, on its child Row,
            // and on an unrelated object that must hear nothing.
            panel.addComponent<StarListener>();
            GameObject& row = GameObject::create("Row");
            row.transform().setParent(&panel.transform(), false);
            row.addComponent<StarListener>();
            GameObject::create("Elsewhere").addComponent<StarListener>();
            GameObject& s = GameObject::create("Star4");
            s.transform().setPosition({1, 0, 0});
            s.addComponent<BoxCollider2D>().size = {1, 1};
            star = &s.addComponent<TouchOnStar>();
            star->OnClick = &panel;
        });
    }
    void tapAt(glm::vec2 world) {
        // The pointer is moved before the button goes down, so the press lands on the wanted
        // point. Press and release each get a frame, so both are seen and the next tap starts with
        // the button up.
        InputSource::pointerMove(glm::vec2(camera->worldToScreenPoint({world, 0})));
        InputSource::pointerButton(0, true);
        frames(1);
        InputSource::pointerButton(0, false);
        frames(1);
    }
};

TEST_F(TouchOnStarTest, APressTellsTheReceiverAndItsChildrenWhichStar) {
    // The star's box covers x from 0.5 to 1.5, so a tap at -2 misses it and one at 1 hits its
    // centre.
    tapAt({-2, 0});
    EXPECT_TRUE(StarListener::heard().empty());
    tapAt({1, 0});
    EXPECT_EQ(StarListener::heard(), (std::vector<std::string>{"RatePanel Star4", "Row Star4"}));
}

TEST_F(TouchOnStarTest, WithoutAReceiverThePressIsLogged) {
    star->OnClick = nullptr;
    tapAt({1, 0});
    EXPECT_TRUE(StarListener::heard().empty());
    EXPECT_TRUE(logged("TouchOnStar: star 'Star4' has no OnClick receiver: the tap goes nowhere"));
}

// ---------------------------------------------------------------- InteriorController

struct InteriorCase {
    // The offset of the house from the player along x, with its sign; the distance is its absolute
    // value.
    float playerX;
    bool shown;
};

class InteriorTest : public test::EngineHarness, public ::testing::WithParamInterface<InteriorCase> {};

TEST_P(InteriorTest, ShownOnlyCloserThanCloseDistance) {
    const InteriorCase& c = GetParam();
    GameObject *interior = nullptr, *player = nullptr;
    InteriorController* ctl = nullptr;
    loadBuilt("House", [&] {
        player = &GameObject::create("Mother");
        player->setTag("Player");
        player->transform().setPosition({10, 0, 0});  // well inside first
        GameObject& house = GameObject::create("House");
        house.transform().setPosition({10 + c.playerX, 0, 0});
        interior = &GameObject::create("Interior");
        // The interior starts in the opposite state, so a controller that did nothing would fail
        // every case.
        interior->setActive(!c.shown);  // so that the test sees it switched
        ctl = &house.addComponent<InteriorController>();
        ctl->Interior = interior;
    });
    frames(1);
    EXPECT_EQ(interior->activeSelf(), c.shown) << c.playerX;
    // Exact comparison works because these offsets, and their sums with 10, are represented
    // without rounding in a float.
    EXPECT_EQ(fieldsToJson(*ctl)["dist"].get<float>(), std::abs(c.playerX));
    EXPECT_EQ(fieldsToJson(*ctl)["_player"], "/Mother");
}

// The limit itself counts as far away: 49.5 shows the interior, 50 hides it. The case of -50
// checks that the side on which the house lies makes no difference.
INSTANTIATE_TEST_SUITE_P(Distances, InteriorTest,
                         ::testing::Values(InteriorCase{0, true}, InteriorCase{49.5f, true}, InteriorCase{-50, false},
                                           InteriorCase{50, false}, InteriorCase{50.5f, false}));

TEST_F(LevelPropsTest, InteriorWithoutAPlayerStaysAsItIs) {
    GameObject* interior = nullptr;
    loadBuilt("House", [&] {
        interior = &GameObject::create("Interior");
        GameObject::create("House").addComponent<InteriorController>().Interior = interior;
    });
    frames(3);
    EXPECT_TRUE(interior->activeSelf());
    EXPECT_TRUE(logged(
        "InteriorController on 'House': no active object tagged \"Player\": the interior stays as it is"));
}

// ---------------------------------------------------------------- HUDController

struct BarCase {
    // The health and its maximum give the share to reach; the fill starts at `startFill` and must
    // be at `fill` after `frames` frames.
    float health, maxHealth, startFill;
    int frames;
    float fill;
};

class HealthBarTest : public test::EngineHarness, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBarTest, EasesTheFillTowardsTheHealthShareByTheFixedStep) {
    const BarCase& c = GetParam();
    Image* bar = nullptr;
    loadBuilt("Hud", [&] {
        HealthMotor& motor = GameObject::create("Mother").addComponent<HealthMotor>();
        motor.maxHealth = c.maxHealth;
        motor.currentHealth = c.health;
        bar = &GameObject::create("HealthBar").addComponent<Image>();
        GameObject::create("Hud").addComponent<HUDController>().healthSlider = bar;
    });
    // Set after the load, so the counted frames start from exactly this value and not from one
    // already eased while the scene started.
    bar->setFillAmount(c.startFill);
    frames(c.frames);
    EXPECT_NEAR(bar->fillAmount(), c.fill, 1e-4f);
}

// Each frame closes 2 % of the gap to the share. From 0.2 to a full bar the gap is 0.8, so one
// frame adds 0.016 and gives 0.216.
INSTANTIATE_TEST_SUITE_P(
    Health, HealthBarTest,
    ::testing::Values(BarCase{50, 100, 1, 1, 0.99f},                                     // 2 % of the way per frame
                      BarCase{50, 100, 1, 60, 0.5f + 0.5f * 0.29755f},                   // 0.98^60 of the gap left
                      BarCase{100, 100, 0.2f, 1, 0.216f}, BarCase{150, 200, 0.75f, 5, 0.75f},  // at the share: still
                      BarCase{150, 100, 1, 1, 1},                                        // above the maximum: full
                      BarCase{30, 0, 1, 1, 0.98f}));                                     // no maximum: empties

TEST_F(LevelPropsTest, HealthBarWithoutAMotorStaysStill) {
    Image* bar = nullptr;
    loadBuilt("Hud", [&] {
        bar = &GameObject::create("HealthBar").addComponent<Image>();
        GameObject::create("Hud").addComponent<HUDController>().healthSlider = bar;
    });
    bar->setFillAmount(0.4f);
    frames(3);
    EXPECT_EQ(bar->fillAmount(), 0.4f);
    EXPECT_TRUE(logged("HUDController on 'Hud': no active health motor in the scene: the health bar stays still"));
}

// ---------------------------------------------------------------- HitSounds and Throw

class SoundAndThrowTest : public test::EngineHarness {
protected:
    static constexpr glm::vec3 kCameraAt{0, 5, -10};
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Fight", [] {
            GameObject& cam = GameObject::create("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition(kCameraAt);
            cam.addComponent<Camera>();
        });
    }
    // Calls an operation by name and argument count, as an event does. A timed operation hands
    // back a routine, which makes no progress until it is started on the component, hence the
    // cast: `c` must be a Behaviour. An untimed one has finished when invoke() returns.
    static void event(Component& c, const char* operation, OperationArgs args = {}) {
        const OperationTable::Entry* op = ClassInfo::find(c.typeName())->operations.find(operation, args.size());
        ASSERT_NE(op, nullptr) << operation;
        ReadContext ctx;
        Routine r = op->invoke(&c, args, ctx);
        if (r) static_cast<Behaviour&>(c).startRoutine(std::move(r));
    }
};

TEST_F(SoundAndThrowTest, EachHitEventPlaysItsOwnClipOnceAtTheCamera) {
    // The fighter stands away from the camera, so a sound played at the fighter itself would fail
    // the position check below.
    HitSounds& hits = GameObject::create("Fighter").addComponent<HitSounds>();
    hits.RPunch = clip("RPunch");
    hits.LPunch = clip("LPunch");
    hits.RKick = clip("RKick");
    for (auto [operation, clipName] : {std::pair{"RightPunch", "RPunch"}, {"LeftPunch", "LPunch"}, {"Kick", "RKick"}}) {
        event(hits, operation);
        auto played = oneShots();
        ASSERT_EQ(played.size(), 1u) << operation;
        EXPECT_EQ(played[0].first, clipName);
        expectNear(played[0].second, kCameraAt, 1e-4f, operation);
        runFor(1);  // the one-shot is gone after its clip
    }
}

struct ThrowCase {
    // The number passed to Shoot(), which decides the templates that may be thrown.
    int temp;
    std::vector<std::string> allowed;  // templates the copies may come from
};

class ThrowTest : public SoundAndThrowTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTest, AfterTheWindUpOneCopyLeavesAlongEachAngleThenTheSoundPlays) {
    const ThrowCase& c = GetParam();
    const std::vector<float> angles = {-30, -15, 0, 15, 30, 45, 60, 75};
    GameObject& thrower = GameObject::create("Thrower");
    thrower.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject& hand = GameObject::create("Hand");
    hand.transform().setParent(&thrower.transform(), false);
    // The thrower is turned by 90 degrees, so its forward is world +x and this local offset puts
    // the hand at (1, 1, 0), where the copies are expected.
    hand.transform().setLocalPosition({0, 1, 1});
    Throw& t = thrower.addComponent<Throw>();
    t.throwAngles = angles;
    t.attackPoint = &hand;
    t.attackSnd = clip("Whoosh");
    for (const char* n : {"Rock0", "Rock1", "Rock2"}) {
        GameObject& rock = GameObject::create(n);
        // The templates lie far below, so a copy that kept its template's position could not pass
        // for one placed at the hand.
        rock.transform().setPosition({0, -50, 0});
        t.attackPrefab.emplace_back(&rock.transform());
    }
    auto copies = [] {
        std::vector<Transform*> out;
        for (Transform* tr : findObjectsOfType<Transform>())
            if (tr->name().ends_with("(Clone)")) out.push_back(tr);
        return out;
    };

    event(t, "Shoot", {Json(c.temp)});
    // Brackets the wind-up: at 0.6 s neither copy nor sound may exist, and 0.05 s later all of
    // them must.
    runFor(0.6);
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(oneShots().empty());
    runFor(0.05);
    auto made = copies();
    ASSERT_EQ(made.size(), angles.size());
    std::set<std::string> from;
    for (std::size_t i = 0; i < made.size(); ++i) {
        std::string n = made[i]->name();
        // Cuts the seven characters of "(Clone)" off the name, which leaves the name of the
        // template.
        from.insert(n.substr(0, n.size() - 7));
        expectNear(made[i]->position(), {1, 1, 0}, 1e-4f, "at the hand");
        // The angle is added to the thrower's own 90 degrees: -30 gives a yaw of 60, a direction
        // of about (0.866, 0, 0.5). Copies and angles are paired by index, so the copies must be
        // listed in the order they were thrown.
        float yaw = glm::radians(90 + angles[i]);
        expectNear(made[i]->forward(), {std::sin(yaw), 0, std::cos(yaw)}, 1e-4f, n + " along its angle");
    }
    // Set equality works both ways: no other template may appear, and each allowed one must have
    // been used at least once among the eight copies.
    EXPECT_EQ(from, std::set<std::string>(c.allowed.begin(), c.allowed.end())) << "temp " << c.temp;
    auto played = oneShots();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, "Whoosh");
    expectNear(played[0].second, kCameraAt, 1e-4f, "at the camera");
}

// 0 picks the first template for every angle. Any other number tried here, even 7, which is no
// index into the list, draws from the remaining two.
INSTANTIATE_TEST_SUITE_P(Templates, ThrowTest,
                         ::testing::Values(ThrowCase{0, {"Rock0"}}, ThrowCase{1, {"Rock1", "Rock2"}},
                                           ThrowCase{7, {"Rock1", "Rock2"}}));

TEST_F(SoundAndThrowTest, ThrowWithAMissingTemplateThrowsTheRestAndSaysSo) {
    Throw& t = GameObject::create("Thrower").addComponent<Throw>();
    t.throwAngles = {0, 10};
    t.attackPoint = &GameObject::create("Hand");
    // attackPrefab was never filled, so index 0 has nothing to copy. The routine is started
    // directly, and the 0.7 s after it reach past the wind-up, when the missing template is
    // noticed.
    t.startRoutine(t.Shoot(0));
    runFor(0.7);
    EXPECT_TRUE(logged("Throw on 'Thrower': attackPrefab[0] is missing: nothing thrown at 0 degrees"));
}

}  // namespace
}  // namespace ovalune
