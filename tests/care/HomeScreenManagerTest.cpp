// HomeScreenManagerTest: the home room driven by its tools' messages, as the tools send them.
#include "care/HomeScreenManager.h"

#include "care/CareRoomKit.h"
#include "care/ToolButton.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"

namespace ovalune {
namespace {

using test::clip;
using test::picture;

// Drives one HomeScreenManager by sending it the messages its tools would send, then checks the
// objects, sounds, faces and counters that change. buildRoom makes a bare object for each slot of
// the manager and wires them together, with no real content behind them. A test sets the level
// kind or host first, calls open(), sends messages, and moves time on with runFor() or frames().
// Table tests call start() before each case, so the cases don't share a room. Delays are pinned by
// checking just before and just after the expected moment.
class HomeScreenManagerTest : public test::CareRoomKit {
protected:
    HomeScreenManagerTest() : CareRoomKit("Home") {}

    // The level kind that buildRoom hands to the host. A test that wants another kind must set it
    // before open(), since the room's first view depends on it.
    Thing thing = Thing::Cake_Pastry;

    // Points into the room built last, as the object pointers below do. A test that calls start()
    // and open() again must read these afresh and keep no copies from the earlier room.
    HomeScreenManager* home = nullptr;

    GameObject *headPhone = nullptr, *iPodOnTable = nullptr, *headPhoneOnBelly = nullptr, *panel = nullptr;
    GameObject *cake = nullptr, *pill = nullptr;
    GameObject *nextPressed = nullptr, *backPressed = nullptr, *upPressed = nullptr, *downPressed = nullptr;
    std::vector<GameObject*> bars, fruits, slices;
    GameObject *juiceInMachine = nullptr, *glass = nullptr, *juiceInGlass = nullptr, *lid = nullptr;
    GameObject *glassDrink = nullptr, *machine = nullptr, *machineTrigger = nullptr;
    GameObject *homeBG = nullptr, *kitchenBG = nullptr, *table = nullptr, *kitchen = nullptr;
    GameObject *momInHome = nullptr, *momInKitchen = nullptr, *lips = nullptr, *fade = nullptr, *apple = nullptr;
    GameObject *handOnGlass = nullptr, *glowBelly = nullptr, *glowMouth = nullptr, *glowMachine = nullptr;
    GameObject *face = nullptr, *lipsFace = nullptr, *hand = nullptr, *needCheckUp = nullptr, *closedEye = nullptr;
    GameObject *mouth = nullptr, *belly = nullptr, *elsewhere = nullptr;
    BoxCollider2D* basket = nullptr;
    ToolButton* glassTool = nullptr;

    // Starting places of the three tools that go back after use. They are all different and away
    // from the origin, so a tool left where it was dropped, or sent to another's place, fails the
    // comparison.
    const glm::vec3 cakeHome{1, 2, 0}, pillHome{3, 2, 0}, headPhoneHome{-2, 1, 0};
    // Both differ from the origin, where the hand icon starts. A hand that still sits at zero has
    // therefore not been moved by the manager.
    const glm::vec3 handOnBasket{5, -1, 0}, handOnMachine{-4, 0, 0};

    // Makes the smallest controller that can hold a bool: one parameter, false at first, and a
    // single Idle state. Tests read the parameter back with getBool, so no animation has to play.
    static std::shared_ptr<AnimatorController> controller(const char* name, const char* parameter) {
        return AnimatorController::fromJson(name, {{"parameters", {{parameter, false}}}, {"states", {{{"name", "Idle"}}}}});
    }

    void buildRoom() override {
        bars.clear(), fruits.clear(), slices.clear();  // a case of a table builds the room anew
        using S = SoundManager;
        // Each entry ties a named sound source to its SoundManager member. Three rhymes are enough
        // to tell a step forward (0 to 1) from a wrap backwards (0 to 2); with two, both would
        // land on clip 1.
        buildSoundHub({{"RhymesSound", &S::RhymesSound},
                       {"BackGroundMusic", &S::BackGroundMusic},
                       {"MixtureMachineSound", &S::MixtureMachineSound},
                       {"JuicePourSound", &S::JuicePourSound},
                       {"JuiceDrinkSound", &S::JuiceDrinkSound},
                       {"DeliciousVoiceSound", &S::DeliciousVoiceSound},
                       {"MedicinePillSound", &S::MedicinePillSound},
                       {"TikSound", &S::TikSound},
                       {"ButtonSound", &S::ButtonSound},
                       {"TouchOnBellySound", &S::TouchOnBellySound},
                       {"AppleEatSound", &S::AppleEatSound}})
            .Rhymes = {clip("Twinkle"), clip("Baa"), clip("Humpty")};
        buildHost(thing);
        manager = &make("HomeScreenManager");
        HomeScreenManager& h = manager->addComponent<HomeScreenManager>();
        home = &h;

        headPhone = &make("HeadPhone");
        headPhone->transform().setLocalPosition(headPhoneHome);
        // Any value but -10 would do here: opening the player must set the order to -10, and the
        // change has to be visible.
        headPhone->addComponent<SpriteRenderer>().sortingOrder = 3;
        iPodOnTable = &make("iPodOnTable");
        headPhoneOnBelly = &make("HeadPhoneOnBelly", false);
        panel = &make("iPodSystemPanel", false);
        panel->addComponent<Animator>().controller = controller("Panel", "SwitchOff");
        cake = &make("CakePastry");
        // Set before the room runs, because this placed position is the one the manager brings the
        // cake back to after a drag has moved it.
        cake->transform().setLocalPosition(cakeHome);
        pill = &make("MedicinePillToEat");
        pill->transform().setLocalPosition(pillHome);
        nextPressed = &make("NextPressed", false);
        backPressed = &make("BackPressed", false);
        upPressed = &make("UpPressed", false);
        downPressed = &make("DownPressed", false);
        for (const char* n : {"Bar0", "Bar1", "Bar2", "Bar3", "Bar4"}) bars.push_back(&make(n, false));
        for (const char* n : {"Apple", "Orange", "Banana"}) fruits.push_back(&make(n));
        for (const char* n : {"Slice0", "Slice1", "Slice2"}) slices.push_back(&make(n, false));
        juiceInMachine = &make("JuiceInMachine");
        // Nearly empty at the start. Juicing must raise only the height, from 0.1 to 0.66; the odd
        // width of 2 shows that x is kept and not reset to 1.
        juiceInMachine->transform().setLocalScale({2, 0.1f, 1});
        glass = &make("Glass", false);
        glass->addComponent<Animator>();
        // Starts off, as the glass must not be touchable until the pour has filled it. The pour
        // itself has to switch this on.
        glass->addComponent<BoxCollider2D>().setEnabled(false);
        glassTool = &glass->addComponent<ToolButton>();
        glassTool->buttonType = ToolButton::ButtonType::JuiceGlass;
        glassTool->OnClick = manager;
        // Doubles as the sign that the glass has not reached the mouth yet: the manager clears it
        // there, and the growing back after a release depends on it.
        glassTool->Draggable = true;
        juiceInGlass = &make("JuiceInGlass", true, glass);
        // Fully transparent at first, so picking up the glass must visibly turn the juice opaque
        // white.
        juiceInGlass->addComponent<SpriteRenderer>().color = Color{1, 1, 1, 0};
        lid = &make("JuiceLid", false);
        glassDrink = &make("GlassDrink", false);
        machine = &make("MixtureMachine");
        machine->addComponent<Animator>().controller = controller("Machine", "TouchedOnMixture");
        machine->addComponent<BoxCollider2D>().setEnabled(false);
        // A tilt for juicing to undo; the machine must stand at the identity rotation once the
        // last fruit is in.
        machine->transform().setLocalEulerAngles({0, 0, 12});
        machineTrigger = &area("MachineMouth", "MixtureMachine", machine);
        // The view objects start in the wrong state on purpose: all are hidden except the mother
        // in the kitchen, who is shown. The first frame has to switch each one that belongs to the
        // view on, and her off, so a manager that did nothing would fail.
        homeBG = &make("HomeBG", false);
        kitchenBG = &make("KitchenBG", false);
        table = &make("TableStaffs", false);
        kitchen = &make("KitchenStaffs", false);
        momInHome = &make("MomInHome", false);
        momInKitchen = &make("MomInKitchen", true);
        lips = &make("Lips");
        // Starts off because drinking the juice is what must switch the lips' animation on.
        lips->addComponent<Animator>().setEnabled(false);
        GameObject& basketObject = make("FruitBasket");
        basket = &basketObject.addComponent<BoxCollider2D>();
        fade = &make("FadeInOut", false);
        fade->addComponent<Animator>();
        apple = &make("AppleInHand");
        apple->addComponent<BoxCollider2D>();
        handOnGlass = &make("HandIconJuiceGlass", false);
        glowBelly = &make("GlowBelly", false);
        glowMouth = &make("GlowMouth", false);
        glowMachine = &make("GlowMachine", false);
        face = &make("Face");
        lipsFace = &make("LipsFace");
        hand = &make("HandIcon", false);
        needCheckUp = &make("NeedCheckUpPanel", false);
        closedEye = &make("ClosedEye", true);
        tutorial = &make("Tutorial");
        tutorial->addComponent<SpriteRenderer>();
        // The drop areas passed along with the trigger messages. The manager must accept a snack
        // or the glass on the mouth and the headphones on the belly; elsewhere stands for a drop
        // that misses.
        mouth = &area("Mouth", "FaceCollider");
        belly = &area("Belly", "BellyCollider");
        elsewhere = &area("Table", "Untagged");

        h.HeadPhoneOnTable = headPhone;
        h.iPodOnTable = iPodOnTable;
        h.HeadPhoneOnBelly = headPhoneOnBelly;
        h.iPodSystemPanel = panel;
        h.CakePastryOnTable = cake;
        h.MedicinePill = pill;
        h.iPodNextPressed = nextPressed;
        h.iPodBackPressed = backPressed;
        h.iPodVolumeUpPressed = upPressed;
        h.iPodVolumeDownPressed = downPressed;
        // Order matters in these lists. Bars light from the first one up, and slices appear by how
        // many fruits have gone in, not by which fruit it was.
        for (GameObject* b : bars) h.VolumeBar.push_back(b);
        for (GameObject* f : fruits) h.Fruits.push_back(f);
        for (GameObject* s : slices) h.SlicedFruits.push_back(s);
        h.JuiceInMachine = juiceInMachine;
        h.GlassParent = glass;
        h.JuiceInGlass = juiceInGlass;
        h.JuiceLid = lid;
        h.GlassDrink = glassDrink;
        h.MixtureMachineParent = machine;
        h.HomeScreenBG = homeBG;
        h.KitchenScreenBG = kitchenBG;
        h.TableStaffs = table;
        h.KitchenStaffs = kitchen;
        h.MomInHome = momInHome;
        h.MomInKitchen = momInKitchen;
        h.Lips = lips;
        h.FruitBasketCollider = basket;
        h.FadeInOut = fade;
        h.AppleInHand = apple;
        h.HandIconJuiceGlass = handOnGlass;
        h.TutorialGlowInBelly = glowBelly;
        h.TutorialGlowInMouth = glowMouth;
        h.TutorialGlowInJuiceMachine = glowMachine;
        h.FaceExpressionObj = face;
        h.LipsExpressionObj = lipsFace;
        giveMotherFaces(h, *face, *lipsFace);
        h.HandIcon = hand;
        h.NeedCheckUpPanel = needCheckUp;
        h.ClosedEye = closedEye;
        h.HandIconOnBasketPos = handOnBasket;
        h.HandIconOnMixtureMachinePos = handOnMachine;
        h.Tutorial = tutorial;
        // Four separate pictures, so a test that compares pointers can tell one tool's hint from
        // another's.
        h.MedicinePillTutorial = picture("PillHint");
        h.CakePastryTutorial = picture("CakeHint");
        h.HeadPhoneTutorial = picture("HeadPhoneHint");
        h.FruitInBasketTutorial = picture("FruitHint");
    }

    // Reads a field of the manager by its name, which lets tests look at its internal counters and
    // flags. Renaming such a field breaks the tests that ask for it as text.
    Json field(const char* name) { return fieldOf(*home, name); }
    // Puts a face on the mother directly and leaves the lips alone. The manager takes her mood
    // from the sprite now shown, so this is enough to choose which branch a message takes.
    void showFace(const std::shared_ptr<Sprite>& s) { face->getComponent<SpriteRenderer>()->sprite = s; }
    const Sprite* faceShown() const { return shownOn(face); }
    const Sprite* lipsShown() const { return shownOn(lipsFace); }
    // The number of finished activities: counted snacks plus closings of the music player. Snacks
    // only add to it; closing the player adds one and puts it back to 0 if that makes three or
    // more.
    int counted() { return field("HandIconOnBasketEnablerCount").get<int>(); }

    /// The trigger key as the pill's tool writes it just before its trigger message.
    void pillOnMouth(const char* triggerKey = "MedicinePillToEat") {
        sendFrom(triggerKey, "MedicinePillTriggerEnter", mouth);
    }
    // Writes the fruit's name first because the trigger handler learns from this setting which
    // object to hide. Sent without it, the message still counts as a fruit, but nothing leaves the
    // room.
    void fruitIntoMachine(GameObject* fruit) {
        SettingsStore::current().setString("CurrentToolName", fruit->name());
        send("FruitTriggerEnter", machineTrigger);
    }
    // Brings the room to the point where the machine can be touched. Each fruit gets 0.1 s, more
    // than its slice needs to be counted. After the third, 0.1 + 1.05 = 1.15 s have passed, which
    // is beyond the roughly 1 s of juicing.
    void makeJuice() {
        for (GameObject* f : fruits) {
            fruitIntoMachine(f);
            runFor(0.1);
        }
        runFor(1.05);
    }
};

TEST_F(HomeScreenManagerTest, EveryToolMessageHasAHandlerOfExactlyItsName) {
    open();
    const char* names[] = {
        "CakePastryMouseDown", "CakePastryMouseUp", "CakePastryTriggerEnter", "MedicinePillMouseDown",
        "MedicinePillMouseUp", "MedicinePillTriggerEnter", "FruitMouseDown", "FruitMouseUp", "FruitTriggerEnter",
        "MixtureMachineMouseDown", "FruitBasketMouseDown", "JuiceGlassMouseDown", "JuiceGlassMouseUp",
        "JuiceGlassTriggerEnter", "AppleInHandMouseDown", "HeadPhoneMouseDown", "HeadPhoneMouseUp",
        "HeadPhoneTriggerEnter", "iPodNextMouseDown", "iPodNextMouseUp", "iPodPreviousMouseDown",
        "iPodPreviousMouseUp", "iPodVolumeUpMouseDown", "iPodVolumeUpMouseUp", "iPodVolumeDownMouseDown",
        "iPodVolumeDownMouseUp", "iPodStopMouseDown", "BellyColliderForFaceExpressionMouseDown",
        "BackButtonMouseDown", "PlayButtonMouseDown"};
    for (const char* n : names) EXPECT_NE(home->messageTable().find(internMessage(n)), nullptr) << n;
    // Equal sizes make the check work both ways: a handler added to the manager without being
    // listed here fails too, as does a name listed twice.
    EXPECT_EQ(home->messageTable().entries().size(), std::size(names));
}

TEST_F(HomeScreenManagerTest, FirstFrameShowsTheLevelsViewWithTheMotherAtHomeAndEndsTheFadeAfterTwoSeconds) {
    struct Case {
        Thing thing;
        bool kitchenView;
    };
    // One juice level and both other kinds: only juice opens on the kitchen.
    for (Case c : {Case{Thing::Fruit_Juice, true}, Case{Thing::Cake_Pastry, false}, Case{Thing::Play_Poems, false}}) {
        SCOPED_TRACE(static_cast<int>(c.thing));
        start();
        thing = c.thing;
        open();
        EXPECT_EQ(kitchenBG->activeSelf(), c.kitchenView);
        EXPECT_EQ(kitchen->activeSelf(), c.kitchenView);
        EXPECT_EQ(homeBG->activeSelf(), !c.kitchenView);
        EXPECT_EQ(table->activeSelf(), !c.kitchenView);
        EXPECT_TRUE(momInHome->activeSelf()) << "the mother is shown at home in every level kind";
        EXPECT_FALSE(momInKitchen->activeSelf());
        EXPECT_TRUE(fade->activeSelf());
        // 1.95 s is just short of the two seconds and 2.05 s just past them, so the fade may end
        // neither early nor late.
        runFor(1.95);
        EXPECT_TRUE(fade->activeSelf());
        runFor(0.1);
        EXPECT_FALSE(fade->activeSelf());
        EXPECT_FALSE(fade->getComponent<Animator>()->enabled());
    }
}

TEST_F(HomeScreenManagerTest, CakeFromTheNormalFaceSmilesCountsAndComesBackHome) {
    open();
    cake->transform().setLocalPosition({7, 7, 0});  // where the drag left it
    send("CakePastryMouseDown");
    EXPECT_TRUE(glowMouth->activeSelf());
    send("CakePastryTriggerEnter", mouth);
    EXPECT_FALSE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_EQ(faceShown(), home->NormalSmileyFace.get());
    EXPECT_EQ(lipsShown(), home->NormalSmileyLips.get());
    EXPECT_FALSE(closedEye->activeSelf());
    EXPECT_EQ(counted(), 1);
    EXPECT_FALSE(cake->activeSelf());
    // The cake is put back at once, while it is hidden, so it does not appear at the drop point
    // when it is shown again.
    EXPECT_EQ(cake->transform().localPosition(), cakeHome);
    // The return falls between 0.7 and 0.8 s. Cake, voice and normal face all come back in that
    // same step.
    runFor(0.7);
    EXPECT_FALSE(cake->activeSelf());
    EXPECT_FALSE(playing(hub->DeliciousVoiceSound));
    runFor(0.1);
    EXPECT_TRUE(cake->activeSelf());
    EXPECT_TRUE(playing(hub->DeliciousVoiceSound));
    EXPECT_EQ(faceShown(), home->NormalFace.get());
    EXPECT_EQ(lipsShown(), home->NormalLips.get());
}

TEST_F(HomeScreenManagerTest, CakeFromAnotherFaceIsEatenButNotCountedAndOffTheMouthDoesNothing) {
    open();
    // Any face but the normal one makes the cake count for nothing and leaves the expression as it
    // is, though the cake is still hidden and brought back.
    showFace(home->BigSmileyFace);
    send("CakePastryTriggerEnter", mouth);
    EXPECT_FALSE(cake->activeSelf()) << "eaten all the same";
    EXPECT_EQ(faceShown(), home->BigSmileyFace.get());
    EXPECT_EQ(counted(), 0);
    runFor(0.8);
    EXPECT_TRUE(cake->activeSelf());
    EXPECT_EQ(faceShown(), home->BigSmileyFace.get());

    // Back to the normal face, so that the missed mouth is the only reason left for nothing to
    // happen.
    showFace(home->NormalFace);
    send("CakePastryTriggerEnter", elsewhere);
    EXPECT_TRUE(cake->activeSelf());
    EXPECT_EQ(faceShown(), home->NormalFace.get());
    EXPECT_EQ(counted(), 0);
}

TEST_F(HomeScreenManagerTest, PillCountsOnlyWithItsOwnTriggerKeyWhateverTheFace) {
    struct Case {
        const char* key;
        bool normalFace;
        bool counts;
        bool odd;
    };
    const Case cases[] = {
        {"MedicinePillToEat", true, true, true},
        {"MedicinePillToEat", false, true, false},  // counted, the face stays
        {"", true, false, false},                   // a trigger exit cleared the key
        {"none", true, false, false},               // an earlier pill already used it
        {"CakePastry", true, false, false},
    };
    // One room serves all the cases, so the count adds up across them and each case compares with
    // the value it started from.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"");
        // Drops what an earlier counted pill left waiting. Its delayed return could otherwise show
        // the pill or change the face that this case sets up.
        home->stopAllRoutines();
        pill->setActive(true);
        showFace(c.normalFace ? home->NormalFace : home->DrinkFace);
        // Silences the sound of an earlier case, so that playing can only mean that this pill was
        // swallowed.
        hub->MedicinePillSound->Stop();
        const int before = counted();
        pillOnMouth(c.key);
        EXPECT_EQ(counted(), before + (c.counts ? 1 : 0));
        EXPECT_EQ(pill->activeSelf(), !c.counts);
        EXPECT_EQ(playing(hub->MedicinePillSound), c.counts);
        // A counted pill marks the key as used by writing "none", so a second trigger message from
        // the same drop finds no match. A pill that does not count leaves the key as it was.
        EXPECT_EQ(SettingsStore::current().getString("CurrentTriggerToolName"), c.counts ? "none" : c.key);
        EXPECT_EQ(faceShown(), c.odd ? home->OddFace.get() : (c.normalFace ? home->NormalFace : home->DrinkFace).get());
    }
    runFor(0.8);
    EXPECT_TRUE(pill->activeSelf());
    EXPECT_EQ(pill->transform().localPosition(), pillHome);
}

TEST_F(HomeScreenManagerTest, ThirdCountedSnackCompletesOnlyACakeLevelAndEachFurtherOneStartsItAgain) {
    for (Thing t : {Thing::Cake_Pastry, Thing::Fruit_Juice, Thing::Play_Poems}) {
        SCOPED_TRACE(static_cast<int>(t));
        start();
        thing = t;
        open();
        send("CakePastryTriggerEnter", mouth);
        pillOnMouth();  // from the smiling face: counts all the same
        // Gives the mother time to return to her normal face. The cake that follows would not
        // count from the smile, and the total would stay at 2.
        runFor(0.8);
        EXPECT_FALSE(complete());
        send("CakePastryTriggerEnter", mouth);
        EXPECT_EQ(counted(), 3);
        frames(1);
        // The count reaches 3 in every level kind, but only the cake level turns that into a
        // completion.
        EXPECT_EQ(complete(), t == Thing::Cake_Pastry);
        if (t != Thing::Cake_Pastry) continue;
        EXPECT_TRUE(logged("Room level complete"));
        roomLevel->completed = false;  // to see the fourth start the level-up again
        runFor(0.8);
        pillOnMouth();
        frames(1);
        // Completion is checked on each counted snack from the third on, not just when the count
        // equals 3.
        EXPECT_TRUE(roomLevel->completed);
        EXPECT_EQ(counted(), 4);
    }
}

TEST_F(HomeScreenManagerTest, HintAndGlowFollowEachHeldTool) {
    open();
    // Each row gives the first part of a tool's message names, the glow that shows where to take
    // it, and the hint picture.
    expectHintAndGlowFollow({
        {"CakePastry", glowMouth, home->CakePastryTutorial.get()},
        {"MedicinePill", glowMouth, home->MedicinePillTutorial.get()},
        {"Fruit", glowMachine, home->FruitInBasketTutorial.get()},
        {"HeadPhone", glowBelly, home->HeadPhoneTutorial.get()},
    });
}

TEST_F(HomeScreenManagerTest, FruitBasketLeadsToTheKitchenAndMovesTheHandToTheMachine) {
    open();
    // Shown beforehand, so that the basket must really hide it. It also moves to the machine while
    // hidden and is ready there when the juice is made.
    hand->setActive(true);
    send("FruitBasketMouseDown");
    EXPECT_TRUE(playing(hub->ButtonSound));
    EXPECT_TRUE(fade->activeSelf());
    EXPECT_TRUE(fade->getComponent<Animator>()->enabled());
    EXPECT_TRUE(kitchenBG->activeSelf() && kitchen->activeSelf() && momInKitchen->activeSelf());
    EXPECT_FALSE(homeBG->activeSelf() || table->activeSelf() || momInHome->activeSelf());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(hand->transform().localPosition(), handOnMachine);
}

TEST_F(HomeScreenManagerTest, FruitsFillTheMachineAndTouchingItCompletesAJuiceLevelFiveSecondsLater) {
    thing = Thing::Fruit_Juice;
    open();
    for (std::size_t i = 0; i < fruits.size(); ++i) {
        SCOPED_TRACE(i);
        send("FruitMouseDown");
        fruitIntoMachine(fruits[i]);
        EXPECT_FALSE(fruits[i]->activeSelf());
        EXPECT_FALSE(glowMachine->activeSelf());
        EXPECT_EQ(hintShown(), nullptr);
        EXPECT_FALSE(slices[i]->activeSelf());
        // A slice appears a moment after its fruit goes in, not in the same call; 0.06 s is enough
        // to see it. The number logged is the count before this fruit, so the first logs 0 while
        // FruitCount becomes 1.
        runFor(0.06);
        EXPECT_TRUE(logged(std::to_string(i)));
        EXPECT_EQ(field("FruitCount").get<int>(), static_cast<int>(i) + 1);
        // The last fruit is left out because it starts the juicing in the same step, which hides
        // its slice again.
        if (i + 1 < fruits.size()) {
            EXPECT_TRUE(slices[i]->activeSelf());
            EXPECT_FALSE(logged("StartJuicing"));
        }
    }
    EXPECT_TRUE(logged("StartJuicing"));
    EXPECT_TRUE(playing(hub->MixtureMachineSound));
    EXPECT_TRUE(lid->activeSelf());
    EXPECT_EQ(juiceInMachine->transform().localScale(), glm::vec3(2, 0.66f, 1));
    EXPECT_EQ(machine->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(slices.back()->activeSelf());
    EXPECT_FALSE(glass->activeSelf());
    // The third fruit went in 0.06 s earlier, so this looks at about 1.01 s and the next step at
    // about 1.11 s. The glass, the hand and the machine's collider come between the two.
    runFor(0.95);
    EXPECT_FALSE(logged("Here"));
    runFor(0.1);
    EXPECT_TRUE(logged("Here"));
    EXPECT_TRUE(glass->activeSelf());
    EXPECT_FALSE(playing(hub->MixtureMachineSound));
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(machine->getComponent<BoxCollider2D>()->enabled());

    send("MixtureMachineMouseDown");
    EXPECT_FALSE(hand->activeSelf());
    for (GameObject* s : slices) EXPECT_FALSE(s->activeSelf());
    EXPECT_TRUE(machine->getComponent<Animator>()->getBool("TouchedOnMixture"));
    // The machine stops taking touches at once, so a second tap can't start another pour.
    EXPECT_FALSE(machine->getComponent<BoxCollider2D>()->enabled());
    EXPECT_TRUE(glass->getComponent<Animator>()->enabled());
    // The pour: the glass takes touches once it is full, 4 s after the touch.
    runFor(1.05);
    EXPECT_TRUE(playing(hub->JuicePourSound));
    EXPECT_FALSE(glass->getComponent<BoxCollider2D>()->enabled());
    runFor(3);
    EXPECT_FALSE(playing(hub->JuicePourSound));
    EXPECT_TRUE(glass->getComponent<BoxCollider2D>()->enabled());
    EXPECT_TRUE(handOnGlass->activeSelf());
    // Not drunk: the level completes all the same, 5 s after the touch.
    runFor(0.85);
    EXPECT_FALSE(complete());
    runFor(0.15);
    EXPECT_TRUE(complete());
}

TEST_F(HomeScreenManagerTest, FruitNobodyCarriesTheNameOfIsLoggedAndTheJuicingGoesOn) {
    open();
    SettingsStore::current().setString("CurrentToolName", "Ghost");
    send("FruitTriggerEnter", machineTrigger);
    EXPECT_TRUE(logged("HomeScreenManager: no active object is named \"Ghost\", so no fruit leaves the room; "
                       "give each fruit a name of its own"));
    SettingsStore::current().deleteKey("CurrentToolName");
    send("FruitTriggerEnter", machineTrigger);  // no key: nothing to hide, no complaint
    runFor(0.1);
    // Both messages count although neither hid a fruit: the count follows triggers on the machine,
    // not the objects that vanish.
    EXPECT_EQ(field("FruitCount").get<int>(), 2);
    EXPECT_TRUE(slices[0]->activeSelf() && slices[1]->activeSelf());
    for (GameObject* f : fruits) EXPECT_TRUE(f->activeSelf());

    send("FruitMouseDown");
    send("FruitTriggerEnter", elsewhere);  // off the machine: only the hint goes
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_TRUE(glowMachine->activeSelf());
    runFor(0.1);
    EXPECT_EQ(field("FruitCount").get<int>(), 2);
}

TEST_F(HomeScreenManagerTest, TouchingTheMachineBeforeTheJuiceIsMadePoursNothing) {
    open();
    machine->getComponent<BoxCollider2D>()->setEnabled(true);  // content that leaves it touchable
    send("MixtureMachineMouseDown");
    // Longer than a whole pour of 4 s, so a pour that had wrongly started would have enabled the
    // glass by now. The handler itself must refuse, since the collider no longer keeps touches
    // away.
    runFor(4.1);
    EXPECT_FALSE(glass->getComponent<BoxCollider2D>()->enabled());
    EXPECT_FALSE(playing(hub->JuicePourSound));
    EXPECT_FALSE(field("GlassPourStarted").get<bool>());
}

TEST_F(HomeScreenManagerTest, GlassShrinksWhenHeldAndGrowsBackOnlyWhileStillDraggable) {
    for (bool draggable : {true, false}) {
        SCOPED_TRACE(draggable);
        start();
        open();
        // Shown by hand, which skips the juicing and the pour; the press and release handlers
        // don't depend on them.
        glass->setActive(true);
        glassTool->Draggable = draggable;
        handOnGlass->setActive(true);
        send("JuiceGlassMouseDown");
        EXPECT_TRUE(logged("DD"));
        EXPECT_TRUE(glowMouth->activeSelf());
        EXPECT_FALSE(glass->getComponent<Animator>()->enabled());
        EXPECT_EQ(juiceInGlass->getComponent<SpriteRenderer>()->color, Color::white());
        EXPECT_FLOAT_EQ(glass->transform().localScale().x, 0.7f);
        EXPECT_FALSE(handOnGlass->activeSelf());
        send("JuiceGlassMouseUp");
        EXPECT_FALSE(glowMouth->activeSelf());
        EXPECT_TRUE(handOnGlass->activeSelf());
        EXPECT_FLOAT_EQ(glass->transform().localScale().x, 0.7f);
        // Growth takes several frames and ends slightly above full size, hence 1.001 and not 1.
        // With dragging off the glass stays at 0.7, which is how it remains small after reaching
        // the mouth.
        runFor(0.07);
        EXPECT_NEAR(glass->transform().localScale().x, draggable ? 1.001f : 0.7f, 1e-4f);
    }
}

TEST_F(HomeScreenManagerTest, GlassAtTheMouthIsDrunkAndUnlocksTheClinic) {
    thing = Thing::Fruit_Juice;
    open();
    makeJuice();
    send("MixtureMachineMouseDown");
    runFor(4.1);
    send("JuiceGlassMouseDown");
    // A miss writes the first log line too, because that comes before the check of the place. Only
    // the longer line, and the loss of dragging, prove that the mouth was reached.
    send("JuiceGlassTriggerEnter", elsewhere);
    EXPECT_TRUE(logged("JuiceFace"));
    EXPECT_FALSE(logged("JuiceFace121212"));
    EXPECT_TRUE(glassTool->Draggable);

    send("JuiceGlassTriggerEnter", mouth);
    EXPECT_TRUE(logged("JuiceFace121212"));
    EXPECT_FALSE(glassTool->Draggable);
    EXPECT_FALSE(glowMouth->activeSelf());
    send("JuiceGlassMouseUp");  // the release after the drop
    // Gives the destruction a frame to take effect before the reference is read.
    frames(1);
    EXPECT_EQ(home->HandIconJuiceGlass.get(), nullptr) << "the glass's hand pointer is destroyed";
    runFor(0.05);
    EXPECT_TRUE(logged("Drinks"));
    EXPECT_FLOAT_EQ(glass->transform().localScale().x, 0.7f) << "stays small once at the mouth";
    EXPECT_EQ(faceShown(), home->DrinkFace.get());
    EXPECT_EQ(lipsShown(), home->DrinkLips.get());
    EXPECT_TRUE(lips->getComponent<Animator>()->enabled());
    EXPECT_TRUE(playing(hub->JuiceDrinkSound));
    EXPECT_TRUE(glassDrink->activeSelf());
    EXPECT_FALSE(glass->activeSelf());
    // Drinking lasts about 2.5 s. The setting that records the visit must be missing just before
    // the end and written just after it, together with the check-up panel.
    runFor(2.4);
    EXPECT_FALSE(SettingsStore::current().hasKey("PlayedHomeScene"));
    runFor(0.15);
    EXPECT_EQ(SettingsStore::current().getString("PlayedHomeScene"), "Yes");
    EXPECT_FALSE(glassDrink->activeSelf());
    EXPECT_FALSE(apple->activeSelf());
    EXPECT_TRUE(needCheckUp->activeSelf());
    EXPECT_FALSE(kitchen->activeSelf());
    EXPECT_FALSE(playing(hub->JuiceDrinkSound));
    EXPECT_EQ(faceShown(), home->NormalSmileyFace.get());
    // Unlike the cake or the apple, the juice leaves her smiling. Two more seconds are well past
    // the delay after which those would have restored the normal face.
    runFor(2);
    EXPECT_EQ(faceShown(), home->NormalSmileyFace.get()) << "no return to the normal face";
}

TEST_F(HomeScreenManagerTest, AppleIsBittenAndComesBackWithItsCollider) {
    open();
    send("AppleInHandMouseDown");
    EXPECT_TRUE(playing(hub->AppleEatSound));
    EXPECT_FALSE(apple->activeSelf());
    EXPECT_FALSE(apple->getComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(faceShown(), home->DrinkFace.get());
    // Two delays run here: the face is normal again by 0.8 s, while the apple stays away until
    // about 1.5 s and is back at 1.55 s.
    runFor(0.8);
    EXPECT_EQ(faceShown(), home->NormalFace.get());
    EXPECT_FALSE(apple->activeSelf());
    runFor(0.75);
    EXPECT_TRUE(apple->activeSelf());
    EXPECT_TRUE(apple->getComponent<BoxCollider2D>()->enabled());

    showFace(home->OddFace);
    send("AppleInHandMouseDown");
    EXPECT_EQ(faceShown(), home->OddFace.get()) << "the face changes only from the normal face";
}

TEST_F(HomeScreenManagerTest, BellyTouchLaughsOnlyFromTheNormalFace) {
    open();
    showFace(home->OddFace);
    send("BellyColliderForFaceExpressionMouseDown");
    EXPECT_EQ(faceShown(), home->OddFace.get());
    EXPECT_FALSE(playing(hub->TouchOnBellySound));

    showFace(home->NormalFace);
    send("BellyColliderForFaceExpressionMouseDown");
    EXPECT_TRUE(playing(hub->TouchOnBellySound));
    EXPECT_EQ(faceShown(), home->BigSmileyFace.get());
    EXPECT_EQ(lipsShown(), home->BigSmileyLips.get());
    // The laugh ends between 1.7 and 1.8 s, about a second later than the smile for a cake.
    runFor(1.7);
    EXPECT_EQ(faceShown(), home->BigSmileyFace.get());
    runFor(0.1);
    EXPECT_EQ(faceShown(), home->NormalFace.get());
}

TEST_F(HomeScreenManagerTest, HeadphonesOnTheBellyOpenThePlayerAndStoppingItPutsThemHomeBehindTheTable) {
    open();
    // Started by hand so that opening the player has music to stop, and stopping the player can
    // bring it back.
    hub->BackGroundMusic->Play();
    send("HeadPhoneTriggerEnter", elsewhere);
    EXPECT_FALSE(panel->activeSelf());
    headPhone->transform().setLocalPosition({0, -3, 0});  // dropped on the belly
    send("HeadPhoneTriggerEnter", belly);
    EXPECT_FALSE(playing(hub->BackGroundMusic));
    EXPECT_EQ(faceShown(), home->NormalSmileyFace.get());
    EXPECT_FALSE(panel->getComponent<Animator>()->getBool("SwitchOff"));
    EXPECT_FALSE(headPhone->activeSelf() || iPodOnTable->activeSelf());
    EXPECT_TRUE(headPhoneOnBelly->activeSelf() && panel->activeSelf());
    EXPECT_TRUE(playing(hub->RhymesSound));
    EXPECT_EQ(hub->RhymesSound->clip, hub->Rhymes[0]);
    // The headphones go home while hidden, just as the snacks do, so they reappear on the table
    // and not on the belly.
    EXPECT_EQ(headPhone->transform().localPosition(), headPhoneHome);
    EXPECT_EQ(headPhone->getComponent<SpriteRenderer>()->sortingOrder, -10);
    EXPECT_FALSE(basket->enabled()) << "no way into the kitchen while the player is open";

    send("iPodNextMouseDown");
    EXPECT_TRUE(nextPressed->activeSelf());
    EXPECT_EQ(hub->RhymesSound->clip, hub->Rhymes[1]);
    send("iPodNextMouseUp");
    EXPECT_FALSE(nextPressed->activeSelf());
    // The player is on rhyme 1, so the first press goes to 0 and the second wraps round to 2.
    send("iPodPreviousMouseDown");
    send("iPodPreviousMouseDown");
    EXPECT_TRUE(backPressed->activeSelf());
    EXPECT_EQ(hub->RhymesSound->clip, hub->Rhymes[2]) << "back past the first wraps to the last";
    send("iPodPreviousMouseUp");
    EXPECT_FALSE(backPressed->activeSelf());

    runFor(1);
    send("iPodStopMouseDown");
    EXPECT_TRUE(playing(hub->BackGroundMusic));
    EXPECT_EQ(faceShown(), home->NormalFace.get());
    EXPECT_TRUE(panel->getComponent<Animator>()->getBool("SwitchOff"));
    EXPECT_FALSE(headPhoneOnBelly->activeSelf());
    EXPECT_FALSE(playing(hub->RhymesSound));
    EXPECT_TRUE(panel->activeSelf()) << "the panel plays its switch-off first";
    // Closing has two stages. Between 0.45 and 0.55 s the panel goes and the table tools and
    // basket return; the activity is counted later, by 1.05 s, which is why the count is still 0
    // in between.
    runFor(0.45);
    EXPECT_FALSE(headPhone->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(headPhone->activeSelf() && iPodOnTable->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(basket->enabled());
    EXPECT_EQ(headPhone->transform().localPosition(), headPhoneHome);
    EXPECT_EQ(headPhone->getComponent<SpriteRenderer>()->sortingOrder, -10);
    EXPECT_EQ(counted(), 0);
    runFor(0.5);
    EXPECT_EQ(counted(), 1);
}

TEST_F(HomeScreenManagerTest, StoppingThePlayerCompletesEveryLevelKindOfTheRoom) {
    for (Host h : {Host::RoomScene, Host::GameScene}) {
        for (Thing t : {Thing::Fruit_Juice, Thing::Cake_Pastry, Thing::Play_Poems}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(h)) + " " + std::to_string(static_cast<int>(t)));
            start();
            // Host and level kind are set after start() and before open(), which is when the room
            // is built from them.
            host = h;
            thing = t;
            open();
            send("HeadPhoneTriggerEnter", belly);
            runFor(1);
            send("iPodStopMouseDown");
            // The game scene's level-up shows its panel 3.5 s after it starts.
            runFor(h == Host::GameScene ? 3.6 : 0.05);
            EXPECT_TRUE(complete());
        }
    }
}

TEST_F(HomeScreenManagerTest, ThirdFinishedActivityBringsTheHandToTheBasketWhenThePlayerCloses) {
    struct Case {
        int snacks;  // counted before the player closes
        bool inLivingRoom;
        int countAfter;
        bool handShown;
    };
    // With two snacks the closing makes three, so the count returns to 0 and the hand moves to the
    // basket, but it is shown only if the mother is in the living room. With one snack the closing
    // makes two, and the hand stays hidden at the origin.
    for (Case c : {Case{2, true, 0, true}, Case{2, false, 0, false}, Case{1, true, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.snacks) + (c.inLivingRoom ? " in the living room" : " in the kitchen"));
        start();
        thing = Thing::Play_Poems;
        open();
        for (int i = 0; i < c.snacks; ++i) {
            send("CakePastryTriggerEnter", mouth);
            // Without this wait the second cake would meet a smiling mother and would not count.
            runFor(0.8);
        }
        ASSERT_EQ(counted(), c.snacks);
        momInHome->setActive(c.inLivingRoom);
        send("HeadPhoneTriggerEnter", belly);
        send("iPodStopMouseDown");
        runFor(1.05);
        EXPECT_EQ(counted(), c.countAfter);
        EXPECT_EQ(hand->transform().localPosition(), c.countAfter == 0 ? handOnBasket : glm::vec3(0.0f));
        EXPECT_EQ(hand->activeSelf(), c.handShown);
    }
}

TEST_F(HomeScreenManagerTest, VolumeStepsByAFifthWithinZeroToOneAndLightsOneBarMoreThanItsFifths) {
    struct Case {
        float from;
        const char* button;
        float to;
        int lit;
    };
    // Lit bars are the new volume in fifths plus one, at most five. For example, 0.4 up gives 0.6,
    // which is three fifths and four bars; 1.0 would give six, but there are five. Silence still
    // lights one bar, and 0.1 down stops at 0 and does not go negative.
    const Case cases[] = {
        {0.8f, "iPodVolumeUp", 1.0f, 5},   {1.0f, "iPodVolumeUp", 1.0f, 5},   {0.4f, "iPodVolumeUp", 0.6f, 4},
        {0.0f, "iPodVolumeUp", 0.2f, 2},   {0.0f, "iPodVolumeDown", 0.0f, 1}, {0.2f, "iPodVolumeDown", 0.0f, 1},
        {1.0f, "iPodVolumeDown", 0.8f, 5}, {0.6f, "iPodVolumeDown", 0.4f, 3}, {0.1f, "iPodVolumeDown", 0.0f, 1},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        hub->RhymesSound->setVolume(c.from);
        GameObject* pressed = std::string(c.button) == "iPodVolumeUp" ? upPressed : downPressed;
        send((std::string(c.button) + "MouseDown").c_str());
        EXPECT_TRUE(pressed->activeSelf());
        EXPECT_NEAR(hub->RhymesSound->volume(), c.to, 1e-5f);
        int lit = 0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // Checks each bar and not just the total, because the lit ones must run from the first
            // without a gap.
            EXPECT_EQ(bars[i]->activeSelf(), static_cast<int>(i) < c.lit) << "bar " << i;
            lit += bars[i]->activeSelf();
        }
        EXPECT_EQ(lit, c.lit);
        send((std::string(c.button) + "MouseUp").c_str());
        EXPECT_FALSE(pressed->activeSelf());
    }
    // Presses up from nothing climb in fifths and stop at 1.
    hub->RhymesSound->setVolume(0);
    // Five presses reach 1, and the other two must leave it there. Repeated float steps must not
    // creep past the limit or stop short of it.
    for (int i = 0; i < 7; ++i) send("iPodVolumeUpMouseDown");
    EXPECT_FLOAT_EQ(hub->RhymesSound->volume(), 1.0f);
}

TEST_F(HomeScreenManagerTest, BackButtonLeadsToTheRoomSelectionFromTheLivingRoomAndToTheHomeSceneFromTheKitchen) {
    struct Case {
        bool inKitchen;
        const char* button;
        const char* scene;
    };
    const Case cases[] = {{false, "BackButtonMouseDown", "RoomSelection"},
                          {true, "BackButtonMouseDown", "HomeScene"},
                          {false, "PlayButtonMouseDown", "ClinicScene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.inKitchen ? " in the kitchen" : " in the living room"));
        start();
        // Registers the scenes that the buttons lead to, after start() has cleared the way and
        // before the room opens.
        buildList({"Startup", "RoomSelection", "HomeScene", "ClinicScene"});
        open();
        // Goes into the kitchen through the basket, so the back button has to follow the view
        // shown now and not the one the level opened with.
        if (c.inKitchen) send("FruitBasketMouseDown");
        send(c.button);
        EXPECT_TRUE(playing(hub->ButtonSound));
        EXPECT_EQ(sceneAfterLeaving(), c.scene);
    }
}

TEST_F(HomeScreenManagerTest, RoomWithoutALevelSaysSoOnceAndStillPlays) {
    host = Host::Nothing;
    open();
    const std::string line =
        "HomeScreenManager on \"HomeScreenManager\": no GamePlay and no RoomLevel in the scene, so no level is "
        "played or completed; add a RoomLevel to the room scene";
    EXPECT_TRUE(logged(line));
    EXPECT_TRUE(homeBG->activeSelf()) << "the living room, as for any level but juice";
    for (int i = 0; i < 3; ++i) {
        send("CakePastryTriggerEnter", mouth);
        runFor(0.8);
    }
    // Counting goes on without a level to complete. The closing then makes four, not three, and
    // still resets the count, so the test for the hand is three or more.
    EXPECT_EQ(counted(), 3);
    send("HeadPhoneTriggerEnter", belly);
    send("iPodStopMouseDown");
    runFor(1.1);
    EXPECT_EQ(logCount(line), 1);
    EXPECT_EQ(counted(), 0) << "the closing still counts and brings the hand";
    EXPECT_TRUE(hand->activeSelf());
}

}  // namespace
}  // namespace ovalune
