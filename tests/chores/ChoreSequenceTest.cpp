// ChoreSequenceTest: the chores as the player starts them at their spots, with their waits and
// hand-offs: pick-up and put-down or serve, pay-out, cook, clean, seeing the family off, doors and
// the fridge, the cake, waking the husband; then the scripted endings of each level kind and the
// end camera.
#include <gtest/gtest.h>

#include <ostream>

#include "ChoreLevelKit.h"
#include "screens/GlobalValue.h"

namespace ovalune {
namespace {

using test::Thing;

// Fixture for the chores that need extra props. The helpers create objects through the kit's
// object() and hand back references into them, so a reference is good only while its object lives.
// Chores destroy some spots and items, which is why tests hold a Ref to whatever they check after
// it may have gone.
class ChoreSequenceTest : public test::ChoreLevelKit {
protected:
    // Puts a one-second clip on `o` without autoplay. With autoplay left on, a later isPlaying()
    // check could not tell an ending that started the clip from one that did nothing.
    Animation& legacy(GameObject& o, const char* clip) {
        Animation& a = o.addComponent<Animation>();
        a.playAutomatically = false;
        a.clips.push_back(AnimationClip::fromJson(clip, Json::parse(R"({"length": 1})")));
        return a;
    }
    // Gives `o` a controller parsed from `states`, named after the object. The JSON has to list
    // the states or parameters the test later reads, such as "DoorOpenOut" or "isEat".
    Animator& animator(GameObject& o, const char* states) {
        Animator& a = o.addComponent<Animator>();
        a.controller = AnimatorController::fromJson(o.name(), Json::parse(states));
        return a;
    }
    /// Picks up the item of a fresh "Pick" spot and waits until it is in her hands.
    void pickUp(const char* itemName, glm::vec3 at) {
        // 0.8 s lies past both steps of a pick-up: the hands fill at 0.65 s and the item with its
        // spot is destroyed at 0.75 s. The spot reference from itemSpot() is therefore not kept.
        double t = use(itemSpot(itemName, at));
        runTo(t + 0.8);
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(pc->carrying());
    }
    // Three separate switches make up the gameplay view. All are checked, so a half-done change to
    // the end camera, with the panel hidden but the main camera still on, counts as not showing.
    bool hudShows() const { return pnlMain->activeSelf() && mainCam->activeSelf() && !endCam->activeSelf(); }
};

// One way of emptying her hands. The test reads `prefab` twice: to prepare the template before the
// chore and to choose which results to expect after it.
struct PutCase {
    // Serves as the spot's animationName and also as the test's name suffix, so it must be an
    // action the chores know and hold only characters GoogleTest accepts in a name.
    const char* name;
    // True where the chore leaves a copy of the template at putDownPos; false where it switches on
    // the template object itself.
    bool prefab;
    friend std::ostream& operator<<(std::ostream& o, const PutCase& c) { return o << c.name; }
};

// Takes WithParamInterface rather than TestWithParam because the kit already brings in the
// GoogleTest base class; TestWithParam would add it a second time.
class PutDownTest : public test::ChoreLevelKit, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutDownTest, PickUpFillsHerHandsAndPutOrServeEmptiesThemWithoutCompleting) {
    const PutCase& c = GetParam();
    play();
    if (c.prefab) {
        putDownPrefab->setActive(true);  // a template, away from the room
        // Far from putDownPos at (3, 0.8, 0), so a copy that kept the template's own position
        // would fail the distance check below.
        putDownPrefab->transform().setPosition({-20, 0, -20});
    }
    MeleeManager& melee = *mother->getComponent<MeleeManager>();
    TriggerAction& pick = itemSpot("Basket", {2, 0, 0});
    // itemSpot() parents the spot to the item, so the spot's parent is the basket. The Ref turns
    // false once the basket is destroyed, where a plain pointer would dangle.
    Ref<GameObject> basket = pick.transform().parent()->gameObject();
    // Plain pointer, valid only until the spot is destroyed 0.75 s after use; it is read right
    // after the press and not again.
    Collider* pickCol = pick.getComponent<Collider>();

    const double t0 = use(pick);
    EXPECT_EQ(Arrow::index, 1);
    EXPECT_TRUE(hands->enabled());
    EXPECT_FALSE(pickCol->enabled()) << "the spot cannot be used again";
    // The clock only moves forward, and runTo() returns at once if its time has passed. Checks
    // must therefore stand in rising time order; a justBefore() placed after a later justAfter()
    // would test the wrong moment.
    justBefore(t0, 0.65);
    EXPECT_FALSE(pc->carrying());
    EXPECT_FALSE(fakeWeapon->activeSelf());
    justAfter(t0, 0.65);
    EXPECT_TRUE(pc->carrying());
    EXPECT_TRUE(pickUpItems->activeSelf());
    EXPECT_TRUE(fakeWeapon->activeSelf());
    EXPECT_EQ(melee.currentRightWeapon(), fakeWeapon);
    EXPECT_TRUE(basket);
    justAfter(t0, 0.75);
    EXPECT_FALSE(basket) << "the item and its spot are gone";

    // Held by Ref because this spot is destroyed during the test. The trigger is looked up again
    // through it just for the press.
    Ref<GameObject> table = &spot(c.name, {-2, 0, 0}).gameObject();
    const double t1 = use(*table.get()->getComponent<TriggerAction>());
    justAfter(t1, 0.1);
    EXPECT_FALSE(table) << "the spot goes 0.1 s after it is used";
    justBefore(t1, 0.65);
    EXPECT_TRUE(pc->carrying());
    justAfter(t1, 0.65);
    EXPECT_FALSE(pc->carrying());
    EXPECT_FALSE(pickUpItems->activeSelf());
    EXPECT_FALSE(fakeWeapon->activeSelf());
    EXPECT_EQ(melee.currentRightWeapon(), nullptr);
    EXPECT_FALSE(hands->enabled());
    EXPECT_EQ(solver->ikPositionWeight, 0.0f);
    EXPECT_EQ(solver->leftHandEffector.target.get(), nullptr);
    EXPECT_EQ(solver->rightHandEffector.target.get(), nullptr);
    GameObject* copy = GameObject::find("PutDownTemplate(Clone)");
    if (c.prefab) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NEAR(glm::distance(copy->transform().position(), putDownPos->transform().position()), 0, 1e-4f);
        // Unit quaternions have a dot product of 1 when they are the same rotation, so this
        // compares the copy's 45 degree turn with putDownPos without taking angles apart.
        EXPECT_NEAR(glm::dot(copy->transform().rotation(), putDownPos->transform().rotation()), 1, 1e-4f);
        EXPECT_FALSE(blackScreen->activeSelf());
        EXPECT_FALSE(item->activeSelf());
    } else {
        EXPECT_EQ(copy, nullptr);
        EXPECT_TRUE(putDownPrefab->activeSelf()) << "the dish is on the table";
        EXPECT_TRUE(item->activeSelf());
        EXPECT_TRUE(blackScreen->activeSelf());
        EXPECT_FALSE(winControls->activeSelf());
        // The screen goes black as the hands empty at 0.65 s and stays so for 4 s: 0.65 + 4 =
        // 4.65.
        justBefore(t1, 4.65);
        EXPECT_TRUE(blackScreen->activeSelf());
        justAfter(t1, 4.65);
        EXPECT_FALSE(blackScreen->activeSelf());
    }
    // Long enough to catch a completion that should not happen: an ILevelUp(3) started at 0.75 s
    // would show its panel at 0.75 + 3 + 3.5 = 7.25 s, and by now at least 8.65 s have passed
    // since the press.
    runFor(8);
    EXPECT_FALSE(completed()) << "neither completes the level by itself";
    EXPECT_TRUE(endCam->activeSelf()) << "the hand-off switched to the end camera";
}

INSTANTIATE_TEST_SUITE_P(Cases, PutDownTest, ::testing::Values(PutCase{"Put", true}, PutCase{"Serve", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ChoreSequenceTest, PutWithoutATemplateIsOneLogLineAndTheLevelGoesOn) {
    play({.thing = Thing::KidsHungryLevel});
    // Cleared after play(), because build() fills the field in. Index 0 is level 1, the default
    // levelNo.
    g->levels[0].levelData.putDownPrefab = {};
    pickUp("Snacks", {2, 0, 0});
    const double t = use(spot("Put", {-2, 0, 0}));
    // 0.7 s falls between the hands emptying at 0.65 s and LevelActions at 0.75 s, so the checks
    // see the put-down before the ending begins.
    runTo(t + 0.7);
    EXPECT_EQ(countLog("PutDownItem: the level has no putDownPrefab to put down; her hands are emptied all the same"), 1u);
    EXPECT_FALSE(pc->carrying());
    // LevelActions at 0.75 s: ILevelUp(3), its panel 3 + 3.5 s later.
    justAfter(t, 0.75 + 6.5);
    EXPECT_TRUE(completed());
}

TEST_F(ChoreSequenceTest, TwoPickUpsAddTwoToTheArrowStep) {
    play();
    // A start value other than zero shows that a pick-up adds to the step instead of setting it: 4
    // + 1 + 1 = 6. The second pick-up happens while she still carries the first item.
    Arrow::index = 4;
    pickUp("Cup", {2, 0, 0});
    pickUp("Plate", {-2, 0, 0});
    EXPECT_EQ(Arrow::index, 6);
}

TEST_F(ChoreSequenceTest, PayOutEmptiesTheCoinsAndStopsTheClockBeforeTheEnding) {
    // Saved before play(), so that the level start finds the coins and writes them into the total.
    GlobalValue::setSavedCoins(740);
    play({.levelNo = 2});
    EXPECT_EQ(txtTotal->text, "740");
    TriggerAction& cashier = spot("Payout", {-2, 0, 0});
    // Switched off by hand so that the pick-up has something to open; spot() creates it active,
    // and the check after pickUp() would then prove nothing.
    cashier.gameObject().setActive(false);
    pc->MarketLevelPayoutActon = &cashier.gameObject();
    pickUp("Groceries", {2, 0, 0});
    EXPECT_TRUE(cashier.gameObject().activeSelf()) << "the pick-up opens the cashier";
    const float clock = g->remainingTime();
    const double t = use(cashier);
    EXPECT_TRUE(g->timeStop);
    EXPECT_EQ(GlobalValue::SavedCoins(), 0);
    EXPECT_EQ(txtTotal->text, "0");
    runTo(t + 1);
    // At least 1 s has passed since the press, so a clock still running would be off by more than
    // the 0.6 s allowed. The allowance covers the frames use() steps before the payment stops it.
    EXPECT_NEAR(g->remainingTime(), clock, 0.6f) << "the clock stands (it ran only while she walked)";
    justBefore(t, 2.1);
    EXPECT_TRUE(hudShows());
    justAfter(t, 2.1);
    EXPECT_TRUE(endCam->activeSelf()) << "LevelActions 2 s later; its camera 0.1 s after that";
    runFor(8);
    EXPECT_FALSE(completed()) << "the market level ends at home, in its \"End\" volume";
    start();  // the coins stay spent across a restart
    EXPECT_EQ(GlobalValue::SavedCoins(), 0);
}

TEST_F(ChoreSequenceTest, CookBlacksTheScreenFromOneToFiveSecondsAndCompletesAtEight) {
    // The default thing completes nothing by itself, so the panel at 8 s has to come from the
    // cooking chore.
    play({.levelNo = 2});
    const double t = use(spot("Cook", {2, 0, 0}));
    justBefore(t, 1);
    EXPECT_FALSE(blackScreen->activeSelf());
    justAfter(t, 1);
    EXPECT_TRUE(blackScreen->activeSelf());
    EXPECT_FALSE(winControls->activeSelf());
    // The camera changes and the meal appears at 2 s, inside the black stretch from 1 to 5 s, so
    // the player sees neither happen.
    justBefore(t, 2);
    EXPECT_FALSE(endCam->activeSelf());
    EXPECT_FALSE(item->activeSelf());
    justAfter(t, 2);
    EXPECT_TRUE(endCam->activeSelf());
    EXPECT_FALSE(mainCam->activeSelf());
    EXPECT_TRUE(item->activeSelf()) << "the meal";
    justBefore(t, 5);
    EXPECT_TRUE(blackScreen->activeSelf());
    justAfter(t, 5);
    EXPECT_FALSE(blackScreen->activeSelf());
    justBefore(t, 8);
    EXPECT_FALSE(completed());
    justAfter(t, 8);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, CleanCompletesThroughItsBlackScreen) {
    // No end camera here, because switching to one also takes the controls away. Without it,
    // controls that are still off at 5 s can only be the doing of the black screen.
    play({.levelNo = 2, .levelUpCam = false});
    const double t = use(spot("Clean", {2, 0, 0}));
    justAfter(t, 1);
    EXPECT_TRUE(blackScreen->activeSelf());
    justAfter(t, 5);
    EXPECT_FALSE(blackScreen->activeSelf());
    EXPECT_FALSE(winControls->activeSelf()) << "a completing black screen gives no controls back";
    justBefore(t, 8);
    EXPECT_FALSE(completed());
    justAfter(t, 8);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, WakeUpSwapsTheHusbandAtTwoAndAHalfAndCompletesAtTen) {
    Ref<GameObject> removedOnFirstFrame;
    GameObject *sleeping = nullptr, *awake = nullptr;
    play({.levelNo = 2}, [&] {
        // Taken inside the callback, which runs straight after build(). By the time play() returns
        // the object has been destroyed and the kit's inActiveObj pointer no longer leads to
        // anything.
        removedOnFirstFrame = inActiveObj;
        sleeping = &object("SleepingDad");
        awake = &object("WokenDad", false);
        awake->transform().setPosition({0, 1, 5});
        pc->SleepingDad = sleeping;
        pc->wakeUpDad = awake;
    });
    ASSERT_FALSE(removedOnFirstFrame);
    Ref<GameObject> bedside = activeObj;
    const double t = use(spot("WakeUp", {3, 0, 0}));
    justBefore(t, 0.5);
    EXPECT_FALSE(blackScreen->activeSelf());
    justAfter(t, 0.5);
    EXPECT_TRUE(blackScreen->activeSelf());
    justBefore(t, 2.5);
    EXPECT_TRUE(sleeping->activeSelf());
    EXPECT_TRUE(bedside);
    justAfter(t, 2.5);
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_TRUE(awake->activeSelf());
    EXPECT_FALSE(bedside) << "the level's active objects go";
    EXPECT_TRUE(endCam->activeSelf());
    // use() stood her at the spot's x and z, (3, 0), and he is at (0, 1, 5), giving (-3, 0, 5).
    // The 0.08 between her centre at 1.08 and his height of 1 is dropped, or she would tilt.
    glm::vec3 toDad = glm::normalize(glm::vec3(-3, 0, 5));
    EXPECT_NEAR(glm::distance(mother->transform().forward(), toDad), 0, 1e-3f) << "she turns to him, upright";
    justAfter(t, 4.5);
    EXPECT_FALSE(blackScreen->activeSelf());
    justBefore(t, 10);
    EXPECT_FALSE(completed());
    justAfter(t, 10);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, IdleSeesTheFamilyOffBehindTheBlackScreenAndCompletes) {
    GameObject *dad = nullptr, *kid = nullptr;
    play({.levelNo = 2}, [&] {
        dad = &object("DadGoodbye");
        kid = &object("SchoolKid");
        pc->dad_goodbye = dad;
        pc->schoolKids = {kid};
        GameObject& bus = object("BusStop");
        bus.transform().setPosition({5, 1, 0});
        // Index 1 is level 2, matching levelNo. From her place at (0, 2) in x and z to (5, 0) the
        // direction is (5, 0, -2), the one checked below.
        g->levels[1].levelData.lookAtObjLvlEnd = &bus.transform();
    });
    // This is the animator on activeObj, which build() adds disabled, and not the "BusStop" object
    // made in the callback; that one is only the point she looks at.
    Animator& bus = *activeObj->getComponent<Animator>();
    const double t = use(spot("Idle", {0, 0, 2}));
    justAfter(t, 1);
    EXPECT_TRUE(blackScreen->activeSelf());
    justBefore(t, 3);
    EXPECT_TRUE(dad->activeSelf());
    EXPECT_FALSE(bus.enabled());
    justAfter(t, 3);
    EXPECT_FALSE(dad->activeSelf());
    EXPECT_FALSE(kid->activeSelf());
    EXPECT_TRUE(bus.enabled()) << "the waiting figures start moving";
    EXPECT_NEAR(glm::distance(mother->transform().forward(), glm::normalize(glm::vec3(5, 0, -2))), 0, 1e-3f);
    EXPECT_EQ(mother->getComponent<Animator>()->currentStateName(), "Hello");
    justBefore(t, 8);
    EXPECT_FALSE(completed());
    justAfter(t, 8);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, DoorAndFridgeOpenTwoSecondsLaterAndStayUsable) {
    play();
    const char* states = R"({"defaultState": "Shut", "states": [{"name": "Shut"}, {"name": "DoorOpen"},
        {"name": "DoorOpenOut"}, {"name": "OpenFridge"}]})";
    GameObject& door = object("Door");
    Animator& doorAnim = animator(door, states);
    GameObject& fridge = object("Fridge");
    Animator& fridgeAnim = animator(fridge, states);
    GameObject& next = object("TakeCakeSpot", false);
    pc->Level15Action = &next;
    // The spot is a child of the door, and it is the parent's animator that plays the state named
    // like the action. Spots are 2 wide, so those at x = 2 and x = -2 and the one at z = 3 do not
    // overlap and a press reaches just one.
    Ref<GameObject> doorSpot = &spot("DoorOpenOut", {2, 0, 0}, &door).gameObject();
    Ref<GameObject> fridgeSpot = &spot("OpenFridge", {-2, 0, 0}, &fridge).gameObject();
    Ref<GameObject> bare = &spot("OpenFridge", {0, 0, 3}).gameObject();

    double t = use(*doorSpot.get()->getComponent<TriggerAction>());
    justBefore(t, 2);
    EXPECT_EQ(doorAnim.currentStateName(), "Shut");
    justAfter(t, 2);
    EXPECT_EQ(doorAnim.currentStateName(), "DoorOpenOut");
    EXPECT_TRUE(doorSpot) << "a door can be used again";

    t = use(*fridgeSpot.get()->getComponent<TriggerAction>());
    justBefore(t, 2);
    EXPECT_FALSE(next.activeSelf());
    justAfter(t, 2);
    EXPECT_TRUE(next.activeSelf());
    EXPECT_EQ(fridgeAnim.currentStateName(), "OpenFridge");
    EXPECT_TRUE(fridgeSpot);

    // Counted right before the press, so the single new line must be the action's name, and a
    // warning about the absent animator would make it two.
    const std::size_t lines = logLines().size();
    t = use(*bare.get()->getComponent<TriggerAction>());
    runTo(t + 2.5);
    EXPECT_TRUE(bare) << "a fridge spot without an animator plays nothing";
    EXPECT_EQ(logLines().size(), lines + 1) << "only the action's name";
}

TEST_F(ChoreSequenceTest, TakingTheCakeFromTheFridgePutsItInHerHandsAndOpensTheServingSpot) {
    play({.levelNo = 2, .thing = Thing::KidsHungryLevel});
    GameObject& cake = object("Cake");
    GameObject& serveSpot = object("ServeSpotHolder", false);
    pc->Level15Cake = &cake;
    pc->Level15Serve = &serveSpot;
    const double t = use(spot("Take", {2, 0, 0}));
    EXPECT_EQ(Arrow::index, 1);
    // Take changes the level's own data, which play() left at false. The flag is set as soon as
    // the chore starts, before the cake reaches her hands at 0.65 s.
    EXPECT_TRUE(g->levels[1].levelData.itemEquipped);
    EXPECT_TRUE(serveSpot.activeSelf());
    justBefore(t, 0.65);
    EXPECT_TRUE(cake.activeSelf());
    justAfter(t, 0.65);
    EXPECT_FALSE(cake.activeSelf());
    EXPECT_TRUE(pickUpItems->activeSelf());
    EXPECT_EQ(solver->ikPositionWeight, 1.0f);
    EXPECT_EQ(solver->rightHandEffector.target.get(), &gripRight->transform());
    EXPECT_EQ(rightHand->getComponent<HandPose>()->poseRoot.get(), &gripRight->transform());

    // Serving now glides the cake (the level is equipped from here on) and completes: ILevelUp(3).
    const double s = use(spot("Serve", {-2, 0, 0}));
    EXPECT_TRUE(pc->serving());
    justAfter(s, 0.65);
    EXPECT_FALSE(pc->serving());
    justBefore(s, 0.75 + 6.5);
    EXPECT_FALSE(completed());
    justAfter(s, 0.75 + 6.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

// ---------------------------------------------------------------- scripted endings

struct AnimalCase {
    // Selects the animal that eating() watches. Kinds other than DogLevel and CatLevel fall
    // through to the hen, so a new kind needs its own branch there.
    Thing thing;
    const char* handOff;  // the chore that hands off while she still carries
    float levelUp;        // ILevelUp's delay once the item is down
    friend std::ostream& operator<<(std::ostream& o, const AnimalCase& c) {
        return o << static_cast<int>(c.thing);
    }
};

class AnimalEndingTest : public ChoreSequenceTest, public ::testing::WithParamInterface<AnimalCase> {};

TEST_P(AnimalEndingTest, AHandOffWhileCarryingOnlySwitchesTheCameraAndThePutDownCompletes) {
    const AnimalCase& c = GetParam();
    Animation *dog = nullptr, *cat = nullptr;
    Animator* hen = nullptr;
    play({.levelNo = 2, .thing = c.thing}, [&] {
        // All three animals are built for each case, so one callback serves them all and the level
        // kind alone decides which one starts to eat.
        dog = &legacy(object("Dog"), "flighty");
        cat = &legacy(object("Cat"), "idle_eat");
        GameObject& chicken = object("Chicken");
        hen = &animator(chicken, R"({"defaultState": "Walk", "parameters": {"isEat": false},
            "states": [{"name": "Walk"}]})");
        pc->petDog = &dog->gameObject();
        pc->Level9Cat = &cat->gameObject();
        pc->Chickens = {&chicken};
    });
    auto eating = [&] {
        switch (c.thing) {
            case Thing::DogLevel: return dog->isPlaying("flighty");
            case Thing::CatLevel: return cat->isPlaying("idle_eat");
            default: return hen->getBool("isEat");
        }
    };
    pickUp("Food", {2, 0, 0});
    double h = use(spot(c.handOff, {-2, 0, 0}));
    runTo(h + 1.2);  // the hand-off 1 s in, its ending 0.1 s after
    EXPECT_TRUE(endCam->activeSelf());
    EXPECT_FALSE(eating());
    // Outlasts the slowest ending in the table: 1.1 + 3 + 3.5 = 7.6 s after the press, while this
    // reaches about 9.2 s.
    runFor(8);
    EXPECT_FALSE(completed()) << "still carrying: nothing completes";

    const double t = use(spot("Put", {0, 0, 3}));
    justBefore(t, 0.75);
    EXPECT_FALSE(eating());
    justAfter(t, 0.75);
    EXPECT_TRUE(eating());
    // The put-down's ending starts at 0.75 s, then come the case's delay and 3.5 s to the panel:
    // 7.25 s for the chicken and the cat, 6.25 s for the dog.
    justBefore(t, 0.75 + c.levelUp + 3.5);
    EXPECT_FALSE(completed());
    justAfter(t, 0.75 + c.levelUp + 3.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimalEndingTest,
                         ::testing::Values(AnimalCase{GamePlay::_3DLevelThings::ChickenLevel, "Watering", 3},
                                           AnimalCase{GamePlay::_3DLevelThings::CatLevel, "Fire", 3},
                                           AnimalCase{GamePlay::_3DLevelThings::DogLevel, "Fire", 2}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ChoreSequenceTest, WateringWithTheFeedInHandFeedsTheChickens) {
    Animator* hen = nullptr;
    // The level starts equipped and nothing is picked up, so the watering's own hand-off feeds the
    // hens and completes. After a pick-up the same chore only switches the camera.
    play({.levelNo = 2, .thing = Thing::ChickenLevel, .itemEquipped = true}, [&] {
        GameObject& chicken = object("Chicken");
        hen = &animator(chicken, R"({"defaultState": "Walk", "parameters": {"isEat": false},
            "states": [{"name": "Walk"}]})");
        pc->Chickens = {&chicken};
    });
    const double t = use(spot("Watering", {2, 0, 0}));
    EXPECT_TRUE(pc->wateringNow());
    justAfter(t, 1);
    EXPECT_FALSE(pc->wateringNow()) << "the feed stops gliding";
    justAfter(t, 1.1);
    EXPECT_TRUE(hen->getBool("isEat"));
    // Hand-off at 1 s, ending 0.1 s later, then 3 + 3.5 s to the panel: 7.6 s after the press.
    justAfter(t, 1.1 + 6.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, LightingTheFireShowsItAndCompletes) {
    play({.levelNo = 2, .thing = Thing::LightUpFireLevel});
    const double t = use(spot("Fire", {2, 0, 0}));
    justBefore(t, 1.1);
    EXPECT_FALSE(item->activeSelf());
    justAfter(t, 1.1);
    EXPECT_TRUE(item->activeSelf());
    justAfter(t, 1.1 + 6.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, GoToParkHidesHerAndSwingsTheChildrenTwoSecondsAfterTheHandOff) {
    GameObject* kid = nullptr;
    Animator* swing = nullptr;
    play({.levelNo = 2, .thing = Thing::GoToPark}, [&] {
        kid = &object("SwingKid", false);
        GameObject& s = object("Swing");
        swing = &animator(s, R"({"defaultState": "Swing", "states": [{"name": "Swing"}]})");
        // Stopped before the level runs, so that finding it enabled later shows the ending started
        // it.
        swing->setEnabled(false);
        pc->swingKids = {kid};
        pc->swings = {&s};
    });
    pickUp("Basket", {2, 0, 0});
    const double t = use(spot("Put", {-2, 0, 0}));
    // Times below count from the moment her hands empty, 0.65 s after the press. The ending
    // follows at 2 + 0.1 s and the panel at 2.1 + 7 + 3.5 = 12.6 s, which is 13.25 s after the
    // press.
    const double handOff = t + 0.65;
    justBefore(handOff, 2.1);
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(kid->activeSelf());
    EXPECT_FALSE(endCam->activeSelf());
    justAfter(handOff, 2.1);
    EXPECT_FALSE(body->enabled()) << "she is hidden";
    EXPECT_TRUE(kid->activeSelf());
    EXPECT_TRUE(swing->enabled());
    EXPECT_TRUE(endCam->activeSelf());
    justBefore(handOff, 2.1 + 7 + 3.5);
    EXPECT_FALSE(completed());
    justAfter(handOff, 2.1 + 7 + 3.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, GuestLevelServesTheTeaBehindTheBlackScreen) {
    GameObject *idle = nullptr, *tea = nullptr;
    play({.levelNo = 2, .thing = Thing::GuestLevel}, [&] {
        idle = &object("IdleGuests");
        tea = &object("TakingTea", false);
        pc->Level13IdleGuests = idle;
        pc->Level13TakingTea = tea;
    });
    pickUp("TeaTray", {2, 0, 0});
    const double t = use(spot("Put", {-2, 0, 0}));
    const double handOff = t + 0.65;
    justBefore(handOff, 0.1);
    EXPECT_FALSE(blackScreen->activeSelf());
    justAfter(handOff, 0.1);
    EXPECT_TRUE(blackScreen->activeSelf());
    // Switched on after the put-down has made its copy, so that the ending has something to clear;
    // an object already off would pass the check at 2.1 s untouched.
    putDownPrefab->setActive(true);  // whatever was on the table
    justBefore(handOff, 2.1);
    EXPECT_TRUE(idle->activeSelf());
    justAfter(handOff, 2.1);
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_TRUE(tea->activeSelf());
    EXPECT_FALSE(putDownPrefab->activeSelf());
    EXPECT_FALSE(body->enabled());
    EXPECT_TRUE(endCam->activeSelf());
    EXPECT_TRUE(blackScreen->activeSelf()) << "all hidden by the black screen";
    justBefore(handOff, 4.1);
    EXPECT_TRUE(blackScreen->activeSelf());
    justAfter(handOff, 4.1);
    EXPECT_FALSE(blackScreen->activeSelf());
    justBefore(handOff, 0.1 + 6 + 3.5);
    EXPECT_FALSE(completed());
    justAfter(handOff, 0.1 + 6 + 3.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, ServeBreakfastCompletesThroughALongerBlackScreen) {
    play({.levelNo = 2, .thing = Thing::ServeBreakfastLevel});
    pickUp("Tray", {2, 0, 0});
    const double t = use(spot("Serve", {-2, 0, 0}));
    const double handOff = t + 0.65;
    // The same as 4.75 s after the press, 0.1 s later than the end of a plain Serve's black screen
    // at 4.65 s.
    justAfter(handOff, 4.1);
    EXPECT_FALSE(blackScreen->activeSelf());
    justBefore(handOff, 0.1 + 5 + 3.5);
    EXPECT_FALSE(completed());
    justAfter(handOff, 0.1 + 5 + 3.5);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
}

TEST_F(ChoreSequenceTest, WelcomeChildrenShowsThemAndTheEndCameraButTheLevelStaysOpen) {
    GameObject* kid = nullptr;
    play({.levelNo = 2, .thing = Thing::WelcomeChildren}, [&] {
        kid = &object("WelcomeKid", false);
        pc->schoolKids_Welcome = {kid};
    });
    pickUp("Snacks", {2, 0, 0});
    const double t = use(spot("Put", {-2, 0, 0}));
    justAfter(t, 0.75);
    EXPECT_TRUE(kid->activeSelf());
    EXPECT_TRUE(endCam->activeSelf());
    EXPECT_FALSE(winControls->activeSelf()) << "the end camera takes the controls";
    // An ILevelUp(3) begun at the hand-off would have shown its panel 6.5 s later, so 12 s is
    // enough to tell that none was started.
    runFor(12);
    EXPECT_FALSE(completed());
    EXPECT_FALSE(g->timeStop) << "the clock runs on";
}

TEST_F(ChoreSequenceTest, ALevelWithoutAnEndCameraKeepsTheGameplayCameraAndTheHud) {
    play({.levelNo = 2, .levelUpCam = false});
    pickUp("Snacks", {2, 0, 0});
    const double t = use(spot("Put", {-2, 0, 0}));
    // Well past the hand-off at 0.75 s, at which a level with an end camera would already have
    // switched to it and lost its controls.
    runTo(t + 2);
    EXPECT_TRUE(hudShows());
    EXPECT_TRUE(winControls->activeSelf());
    EXPECT_FALSE(completed());
}

}  // namespace
}  // namespace ovalune
