// BabyManagerTest: the baby room driven by its tools' messages, as the tools send them.
#include "care/BabyManager.h"

#include <functional>

#include "care/CareRoomKit.h"
#include "care/ToolButton.h"

namespace ovalune {
namespace {

using Condition = BabyManager::BabyCondition;
using test::clip;
using test::picture;

// Tests drive the manager by sending it tool messages through the kit and then read active flags,
// sprites, sounds and fields. buildRoom reads `thing`, `withSound` and `faceChildren`, so a test
// that changes them must do so before open().
class BabyManagerTest : public test::CareRoomKit {
protected:
    BabyManagerTest() : CareRoomKit("Baby") {}

    Thing thing = Thing::Face_Tissue_Baby;
    bool withSound = true;
    /// A child of the crying face: a tear carries an EyeWater tool button.
    struct Child {
        const char* name;
        bool isTear = true;
    };
    // Content shape of the tears: the first two children of the crying face, with their own names.
    std::vector<Child> faceChildren = {{"LeftTear"}, {"RightTear"}};

    // Filled in by buildRoom, as are the object pointers below. Reopening the room replaces them,
    // so a copy taken earlier must not be used afterwards.
    BabyManager* baby = nullptr;

    GameObject *cryingFace = nullptr, *wetNappy = nullptr, *cryOnly = nullptr, *closedEye = nullptr;
    GameObject *normalFace = nullptr, *drinkFace = nullptr, *nappyEffect = nullptr, *happy = nullptr;
    GameObject *powderEffect = nullptr, *nappyIcon = nullptr, *mouthPieceIcon = nullptr, *mouthPieceMark = nullptr;
    GameObject *bottleIcon = nullptr, *powderIcon = nullptr, *glowNappy = nullptr, *glowMouth = nullptr;
    GameObject *pacifierOnMouth = nullptr, *bottleOnMouth = nullptr, *toy = nullptr, *toyInHand = nullptr;
    GameObject *mouth = nullptr, *nappyArea = nullptr, *tissue = nullptr, *elsewhere = nullptr;
    // Holds all children of the crying face in child order, including any that is not a tear, so
    // the indexes match faceChildren.
    std::vector<GameObject*> tears;

    // Three different places away from the origin, so a tool returned to the wrong home, or not
    // returned at all, shows up.
    const glm::vec3 nappyHome{-3, -2, 0}, pacifierHome{3, -2, 0}, bottleHome{4, 1, 0};

    void buildRoom() override {
        // The room can be built several times in one test. Without this the list would still begin
        // with pointers from the earlier room.
        tears.clear();
        if (withSound) {
            using S = SoundManager;
            SoundManager& s = buildSoundHub({{"BabyCrySound", &S::BabyCrySound},
                                             {"BabyLaughSound", &S::BabyLaughSound},
                                             {"MilkDrinkSound", &S::MilkDrinkSound},
                                             {"BabyMouthPieceSound", &S::BabyMouthPieceSound},
                                             {"PowderSound", &S::PowderSound},
                                             {"ButtonSound", &S::ButtonSound}});
            // One clip in each list is enough here, since these tests ask whether the baby cries
            // or laughs and not which variant plays.
            s.Cry = {clip("Cry")};
            s.Laugh = {clip("Laugh")};
        }
        buildHost(thing);
        manager = &make("BabyManager");
        BabyManager& b = manager->addComponent<BabyManager>();
        baby = &b;

        // The `false` creates the object inactive. The room therefore opens with the normal face
        // showing and the other faces, effects and glows hidden.
        cryingFace = &make("CryingFace", false);
        for (const Child& c : faceChildren) {
            GameObject& t = make(c.name, true, cryingFace);
            // Something else on the face is drawn as it is; a tear starts dry.
            t.addComponent<SpriteRenderer>().color = Color{1, 1, 1, c.isTear ? 0.0f : 1.0f};
            if (c.isTear) {
                auto& tool = t.addComponent<ToolButton>();
                tool.buttonType = ToolButton::ButtonType::EyeWater;
                // Makes the manager the target of the tear's tool, as it is for the messages the
                // tests send.
                tool.OnClick = manager;
            }
            tears.push_back(&t);
        }
        wetNappy = &make("WetNappy", false);
        cryOnly = &make("BabyCryOnly", false);
        closedEye = &make("ClosedEye", false);
        normalFace = &make("NormalFace");
        drinkFace = &make("DrinkFace", false);
        nappyEffect = &make("EffectOnNappy", false);
        happy = &make("HappyEffect", false);
        powderEffect = &make("PowderEffect", false);
        nappyIcon = &make("NormalNappyIcon");
        nappyIcon->transform().setLocalPosition(nappyHome);
        mouthPieceIcon = &make("MouthPieceIcon");
        mouthPieceIcon->transform().setLocalPosition(pacifierHome);
        // A child of the pacifier icon, because the manager hides this mark on its own while the
        // pacifier is held and the icon itself stays visible.
        mouthPieceMark = &make("MouthPieceRing", true, mouthPieceIcon);
        bottleIcon = &make("MilkBottleIcon");
        bottleIcon->transform().setLocalPosition(bottleHome);
        powderIcon = &make("PowderIcon");
        glowNappy = &make("GlowOnNappy", false);
        glowMouth = &make("GlowInMouth", false);
        pacifierOnMouth = &make("MouthPieceOnMouth", false);
        bottleOnMouth = &make("MilkBottleOnMouth", false);
        toy = &make("Toy");
        toy->addComponent<SpriteRenderer>();
        toyInHand = &make("ToyInHand");
        toyInHand->addComponent<SpriteRenderer>();
        tutorial = &make("Tutorial");
        tutorial->addComponent<SpriteRenderer>();
        // The second string is what the handlers tell places apart by: face, nappy area and tissue
        // are each accepted by their own messages, and the cot stands for a place none of them
        // wants.
        mouth = &area("Mouth", "FaceCollider");
        nappyArea = &area("NappyArea", "NappyCollider");
        tissue = &area("Tissue", "TissueSingle");
        elsewhere = &area("Cot", "Untagged");

        b.CryingFace = cryingFace;
        b.WetNappy = wetNappy;
        b.BabyCryOnly = cryOnly;
        b.ClosedEye = closedEye;
        b.NormalFaceExpression = normalFace;
        b.DrinkMilkExpression = drinkFace;
        b.EffectOnNappy = nappyEffect;
        b.HappyEffect = happy;
        b.PowderEffect = powderEffect;
        b.NormalNappyIcon = nappyIcon;
        b.MouthPieceIcon = mouthPieceIcon;
        b.MilkBottleIcon = bottleIcon;
        b.PowderIcon = powderIcon;
        b.GlowOnNappy = glowNappy;
        b.GlowInMouth = glowMouth;
        b.MouthPieceOnMouth = pacifierOnMouth;
        b.MilkBottleOnMouth = bottleOnMouth;
        b.Toy = toy;
        b.ToyInHand = toyInHand;
        // With three toys the shown toy and the one in the hand can differ on each press, and the
        // wrap back to the first can be seen.
        b.Toys = {picture("Duck"), picture("Rattle"), picture("Bear")};
        b.Tutorial = tutorial;
        b.MilkTutorial = picture("MilkHint");
        b.DiaperTutorial = picture("DiaperHint");
        b.MouthPiecetutorial = picture("MouthPieceHint");
        b.NapkinTutorial = picture("NapkinHint");
        b.PowderTutorial = picture("PowderHint");
    }

    Json field(const char* name) { return fieldOf(*baby, name); }
    /// The condition's member name as the field visitor shows it.
    std::string condition() { return field("babyCondition").get<std::string>(); }
    static std::string named(Condition c) { return enumName(c); }
    float alpha(std::size_t i) const { return tears[i]->getComponent<SpriteRenderer>()->color.a; }
    void setAlpha(std::size_t i, float a) { tears[i]->getComponent<SpriteRenderer>()->color = Color{0.5f, 0.5f, 1, a}; }
    /// The game scene's level-up shows its panel 3.5 s after it starts; the room's at once.
    double completionDelay() const { return host == Host::GameScene ? 3.6 : 0.05; }

    /// The tissue held on tear `i` for `seconds`: its tool writes its name, then sends the stay.
    void wipe(std::size_t i, double seconds) {
        // Rounds to the nearest whole number of frames. Plain truncation could lose a frame when
        // the division falls just below a whole number.
        const int n = static_cast<int>(seconds / kDt + 0.5);
        for (int k = 0; k < n; ++k) {
            // The tear is chosen by the sender's name, not by the object passed along, which is
            // the tissue. The message is repeated each frame because wiping goes by the time that
            // passes.
            sendFrom(tears[i]->name(), "EyeWaterTriggerStay", tissue);
            frames(1);
        }
    }
    // At half of full opacity per second, 2.1 s takes off 1.05, so a tear at full strength ends
    // dry with a little to spare.
    void wipeBothDry() {
        wipe(0, 2.1);
        wipe(1, 2.1);
    }
};

TEST_F(BabyManagerTest, EveryToolMessageHasAHandlerOfExactlyItsName) {
    open();
    const char* names[] = {"TissueMouseDown",        "TissueMouseUp",    "EyeWaterTriggerStay", "DiaperMouseDown",
                           "DiaperTriggerEnter",     "MouthPieceMouseDown", "MouthPieceMouseUp",
                           "MouthPieceTriggerEnter", "MilkMouseDown",    "MilkMouseUp",         "MilkTriggerEnter",
                           "PowderMouseDown",        "PowderMouseUp",    "ToyMouseDown",        "BackButtonMouseDown"};
    for (const char* n : names) EXPECT_NE(baby->messageTable().find(internMessage(n)), nullptr) << n;
    // The loop above finds missing handlers. The equal count finds surplus ones, so a new handler
    // must also be added to the list.
    EXPECT_EQ(baby->messageTable().entries().size(), std::size(names));
}

TEST_F(BabyManagerTest, FirstFrameRecordsTheHomesLaughsAndBlinksEveryThreeSecondsWhileTheNormalFaceShows) {
    open();
    EXPECT_EQ(field("NormalNappyInitPos"), Json::array({-3, -2, 0}));
    EXPECT_EQ(field("MouthPieceIconInitPos"), Json::array({3, -2, 0}));
    EXPECT_EQ(field("MilkBottleIconInitPos"), Json::array({4, 1, 0}));
    EXPECT_TRUE(playing(hub->BabyLaughSound));
    EXPECT_EQ(condition(), named(Condition::none));

    // The two waits of 2.95 s and 0.1 s close in on the 3 s mark: nothing before it, the blink
    // just after it.
    runFor(2.95);
    EXPECT_FALSE(logged("OutsideCry"));
    runFor(0.1);
    EXPECT_TRUE(logged("OutsideCry"));
    // The two log lines tell a tick from a blink: the outer one appears at each tick, the inner
    // one just when the eyes really close.
    EXPECT_TRUE(logged("InsideCry"));
    EXPECT_TRUE(closedEye->activeSelf());
    runFor(0.2);
    EXPECT_FALSE(closedEye->activeSelf());

    // No blink while another face shows or the eyes are already closed; the blinking goes on.
    struct Case {
        bool normalFace, eyesClosed;
    };
    // First another face is showing, then the normal face with its eyes already closed. Both must
    // let the tick pass without a blink.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.normalFace) + std::to_string(c.eyesClosed));
        Log::clear();
        normalFace->setActive(c.normalFace);
        closedEye->setActive(c.eyesClosed);
        // The clock stands at 3.25 s before the first round, so each 3 s wait holds exactly one
        // tick: those at 6 s and 9 s here and the one at 12 s after the loop.
        runFor(3);
        EXPECT_TRUE(logged("OutsideCry"));
        EXPECT_FALSE(logged("InsideCry"));
        EXPECT_EQ(closedEye->activeSelf(), c.eyesClosed);
    }
    normalFace->setActive(true);
    closedEye->setActive(false);
    Log::clear();
    runFor(3);
    EXPECT_TRUE(logged("InsideCry"));
}

// The timer looks at the nappy every ten seconds and goes on only if it was dry. Whether the nappy
// gets wet again thus depends on its being changed before the 20 s look.
TEST_F(BabyManagerTest, NappyWetsEveryTenSecondsOnlyWhileEachTimeItFindsItDryAndTheBabyCalm) {
    struct Case {
        double changedAfter;  // seconds after the first wetting
        bool wetsAgain;       // at 20 s, and on
    };
    // The first wetting is seen at 10.05 s. Changed 5 s later, the nappy is dry again by 16.85 s
    // and the look at 20 s wets it. Changed 11 s later, at 21.05 s, it was still wet at 20 s, so
    // the timer has ended.
    for (Case c : {Case{5, true}, Case{11, false}}) {
        SCOPED_TRACE(c.changedAfter);
        reopen();
        // Put in place by hand so the test can see that the wetting takes the pacifier out of the
        // mouth.
        pacifierOnMouth->setActive(true);
        runFor(9.95);
        EXPECT_FALSE(wetNappy->activeSelf());
        runFor(0.1);
        EXPECT_TRUE(wetNappy->activeSelf());
        EXPECT_EQ(condition(), named(Condition::ChangeDiaper));
        EXPECT_TRUE(playing(hub->BabyCrySound));
        EXPECT_FALSE(playing(hub->BabyLaughSound));
        EXPECT_FALSE(pacifierOnMouth->activeSelf());
        EXPECT_TRUE(cryOnly->activeSelf());
        EXPECT_TRUE(glowNappy->activeSelf());

        runFor(c.changedAfter);
        send("DiaperTriggerEnter", nappyArea);
        runFor(1.8);  // the change is over
        // These must hold before the long wait: a nappy still wet from the first time would look
        // like a second wetting.
        ASSERT_FALSE(wetNappy->activeSelf());
        ASSERT_EQ(condition(), named(Condition::none));
        runFor(30);
        EXPECT_EQ(wetNappy->activeSelf(), c.wetsAgain) << "the timer stops for good once it finds a wet nappy";
    }
}

TEST_F(BabyManagerTest, DiaperPressWetsTheNappyAndTheNappyAreaChangesItStepByStep) {
    open();
    // Switched on beforehand so that its disappearance on the press can be observed.
    cryingFace->setActive(true);
    send("DiaperMouseDown");
    EXPECT_EQ(hintShown(), baby->DiaperTutorial.get());
    EXPECT_EQ(condition(), named(Condition::ChangeDiaper));
    EXPECT_FALSE(cryingFace->activeSelf());
    EXPECT_TRUE(wetNappy->activeSelf() && cryOnly->activeSelf() && glowNappy->activeSelf());
    EXPECT_TRUE(playing(hub->BabyCrySound));

    // Wrong place, then the change.
    send("DiaperTriggerEnter", mouth);
    EXPECT_TRUE(wetNappy->activeSelf());
    // Moves the icon off its home, since otherwise the check that it was sent back would pass
    // without anything happening.
    nappyIcon->transform().setLocalPosition({0, -1, 0});  // dropped on the baby
    send("DiaperTriggerEnter", nappyArea);
    EXPECT_TRUE(playing(hub->BabyLaughSound));
    EXPECT_FALSE(playing(hub->BabyCrySound));
    EXPECT_FALSE(glowNappy->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_FALSE(wetNappy->activeSelf() || nappyIcon->activeSelf() || cryOnly->activeSelf());
    // The icon is already back home while it is still hidden, so it does not jump when it
    // reappears.
    EXPECT_EQ(nappyIcon->transform().localPosition(), nappyHome);
    EXPECT_TRUE(closedEye->activeSelf() && nappyEffect->activeSelf());
    // The waits add up to 0.27 s, 1.02 s and 1.77 s, each just past a step of the change: the eyes
    // open, then the new nappy icon appears, then the effect ends.
    runFor(0.27);
    EXPECT_FALSE(closedEye->activeSelf());
    EXPECT_FALSE(nappyIcon->activeSelf());
    runFor(0.75);
    EXPECT_TRUE(nappyIcon->activeSelf());
    EXPECT_TRUE(nappyEffect->activeSelf());
    // The baby counts as busy until the last step, even though the icon is already back and could
    // be picked up.
    EXPECT_EQ(condition(), named(Condition::ChangeDiaper));
    runFor(0.75);
    EXPECT_FALSE(nappyEffect->activeSelf());
    EXPECT_EQ(condition(), named(Condition::none));

    // A dry nappy on the nappy area, and a press while busy, change nothing but the hint.
    send("DiaperTriggerEnter", nappyArea);
    EXPECT_FALSE(nappyEffect->activeSelf());
    // Makes the baby busy with the pacifier, so the press that follows can show its hint but must
    // not wet the nappy.
    send("MouthPieceTriggerEnter", mouth);
    send("DiaperMouseDown");
    EXPECT_EQ(condition(), named(Condition::MouthPiece));
    EXPECT_FALSE(wetNappy->activeSelf());
    EXPECT_EQ(hintShown(), baby->DiaperTutorial.get());
}

TEST_F(BabyManagerTest, TissueMakesTheBabyCryAndWipingBothTearsLetsItLaughAndBeHappy) {
    open();
    // Worn at the start so that the crying can be seen to remove it.
    pacifierOnMouth->setActive(true);
    send("TissueMouseDown");
    EXPECT_EQ(hintShown(), baby->NapkinTutorial.get());
    EXPECT_EQ(condition(), named(Condition::Crying));
    EXPECT_FALSE(pacifierOnMouth->activeSelf());
    EXPECT_TRUE(playing(hub->BabyCrySound));
    EXPECT_FALSE(playing(hub->BabyLaughSound));
    EXPECT_TRUE(cryingFace->activeSelf());
    for (std::size_t i = 0; i < 2; ++i) {
        // The tears started with alpha 0, so full white means the press filled them up again.
        EXPECT_EQ(tears[i]->getComponent<SpriteRenderer>()->color, Color::white()) << "dry tears well up";
    }

    // Half of full opacity per second of wiping, only with the tissue.
    send("EyeWaterTriggerStay", elsewhere);
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    wipe(0, 1.0);
    EXPECT_NEAR(alpha(0), 0.5f, 0.01f);
    // The hint goes away with the first wiping and does not wait for the tissue to be released.
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_FLOAT_EQ(alpha(1), 1.0f);

    // Released while a tear is still wet above a quarter: the crying goes on.
    wipe(0, 0.6);
    // After 0.6 s more the left tear is at 0.5 - 0.3 = 0.2, under the quarter that counts as
    // wiped. The right one is at 1 - 0.7 = 0.3, just above it, so a single tear keeps the crying
    // going.
    wipe(1, 1.4);
    ASSERT_LE(alpha(0), 0.25f);
    ASSERT_GT(alpha(1), 0.25f);
    send("TissueMouseUp");
    EXPECT_EQ(condition(), named(Condition::Crying));
    EXPECT_TRUE(cryingFace->activeSelf());
    EXPECT_TRUE(playing(hub->BabyCrySound));

    // Another 0.2 s takes off 0.1 and brings the right tear from 0.3 to 0.2, so both now count as
    // wiped.
    wipe(1, 0.2);
    ASSERT_LE(alpha(1), 0.25f);
    EXPECT_EQ(field("CurrentEyeWater").get<std::string>().find("RightTear") != std::string::npos, true);
    send("TissueMouseUp");
    EXPECT_EQ(condition(), named(Condition::none));
    EXPECT_FALSE(cryingFace->activeSelf());
    EXPECT_FALSE(playing(hub->BabyCrySound));
    EXPECT_TRUE(playing(hub->BabyLaughSound));
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_TRUE(field("OnTissue").get<bool>());
    // The happy effect lasts 2 s, and the level completes when it ends, not when the tissue is
    // released.
    runFor(1.95);
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(complete());
    runFor(0.1);
    EXPECT_FALSE(happy->activeSelf());
    frames(2);
    EXPECT_TRUE(complete());
}

TEST_F(BabyManagerTest, WipingWhileTheNappyIsWetEndsTheCryingWithoutLaughHappinessOrCompletion) {
    open();
    // Set directly and not through the diaper press, so the condition is still none and the tissue
    // press can start the crying.
    wetNappy->setActive(true);  // a room that opens with a wet nappy
    send("TissueMouseDown");
    wipeBothDry();
    send("TissueMouseUp");
    EXPECT_EQ(condition(), named(Condition::none));
    EXPECT_FALSE(cryingFace->activeSelf());
    // The tears are dry but the wet nappy is a reason of its own to cry, so the sound goes on
    // although the condition returns to none.
    EXPECT_TRUE(playing(hub->BabyCrySound));
    EXPECT_FALSE(playing(hub->BabyLaughSound));
    EXPECT_FALSE(happy->activeSelf());
    // Longer than the 2 s after which a happy baby would have completed the level.
    runFor(2.5);
    EXPECT_FALSE(complete());
}

TEST_F(BabyManagerTest, PartlyWipedTearsShowAsTheyAreOnTheNextPressAndOneReleaseEndsTheCrying) {
    struct Case {
        // `left` and `right` are the opacities before the press. The shown values are those after
        // it, when a nearly dry tear has been filled up and a fainter or stronger one left alone.
        float left, right;
        float leftShown, rightShown;
        bool endsAtOnce;
    };
    const Case cases[] = {
        {0.2f, 0.1f, 0.2f, 0.1f, true},     // faint: shown as they are
        {0.02f, 0.2f, 1.0f, 0.2f, false},   // dry at 0.02 wells up, so one tear is wet again
        {0.25f, 0.25f, 0.25f, 0.25f, true}, // a quarter still counts as wiped
        {0.3f, 0.0f, 0.3f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        reopen();
        setAlpha(0, c.left);
        setAlpha(1, c.right);
        send("TissueMouseDown");
        EXPECT_FLOAT_EQ(alpha(0), c.leftShown);
        EXPECT_FLOAT_EQ(alpha(1), c.rightShown);
        // Released without any wiping, so the outcome rests on the opacities after the press: both
        // at or below 0.25 end the crying. With 0.3 and 0 the right tear has risen to 1 and the
        // left is above the limit.
        send("TissueMouseUp");
        EXPECT_EQ(condition(), named(c.endsAtOnce ? Condition::none : Condition::Crying));
        EXPECT_EQ(cryingFace->activeSelf(), !c.endsAtOnce);
    }
}

TEST_F(BabyManagerTest, TissuePressWhileBusyOnlyShowsTheHintAndReleaseOutsideCryingDoesNothing) {
    open();
    send("MilkTriggerEnter", mouth);
    send("TissueMouseDown");
    EXPECT_EQ(condition(), named(Condition::DrinkMilk));
    EXPECT_FALSE(cryingFace->activeSelf());
    EXPECT_EQ(hintShown(), baby->NapkinTutorial.get());
    // Both tears are at alpha 0 and would pass as wiped, so it is the condition that must keep
    // this release from counting as a finished wipe.
    send("TissueMouseUp");  // tears are dry, but nobody cried
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_FALSE(happy->activeSelf());
    EXPECT_FALSE(field("OnTissue").get<bool>());
}

TEST_F(BabyManagerTest, PacifierAndBottleGoToTheMouthOnlyFromACalmBabyAndComeBackHome) {
    open();
    // Pacifier: held, then at the mouth.
    send("MouthPieceMouseDown");
    EXPECT_TRUE(glowMouth->activeSelf());
    EXPECT_FALSE(mouthPieceMark->activeSelf());
    EXPECT_EQ(hintShown(), baby->MouthPiecetutorial.get());
    send("MouthPieceTriggerEnter", elsewhere);
    EXPECT_EQ(condition(), named(Condition::none));
    // Displaced first, so that the return home checked below is a real move. The bottle is treated
    // the same way further down.
    mouthPieceIcon->transform().setLocalPosition({0, 1, 0});
    send("MouthPieceTriggerEnter", mouth);
    EXPECT_FALSE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_EQ(condition(), named(Condition::MouthPiece));
    EXPECT_TRUE(pacifierOnMouth->activeSelf());
    EXPECT_FALSE(mouthPieceIcon->activeSelf());
    EXPECT_EQ(mouthPieceIcon->transform().localPosition(), pacifierHome);
    EXPECT_TRUE(playing(hub->BabyMouthPieceSound));
    // Busy: the bottle does not go in.
    send("MilkTriggerEnter", mouth);
    EXPECT_FALSE(bottleOnMouth->activeSelf());
    // 3.45 s and then 0.1 s close in on the 3.5 s the pacifier stays in the mouth.
    runFor(3.45);
    EXPECT_TRUE(pacifierOnMouth->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(pacifierOnMouth->activeSelf());
    EXPECT_TRUE(mouthPieceIcon->activeSelf());
    EXPECT_TRUE(mouthPieceMark->activeSelf()) << "the hidden icon's release never comes";
    EXPECT_EQ(condition(), named(Condition::none));
    send("MouthPieceMouseDown");
    send("MouthPieceMouseUp");  // let go elsewhere
    EXPECT_TRUE(mouthPieceMark->activeSelf());
    EXPECT_FALSE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);

    // Bottle.
    send("MilkMouseDown");
    EXPECT_TRUE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), baby->MilkTutorial.get());
    bottleIcon->transform().setLocalPosition({0, 1, 0});
    send("MilkTriggerEnter", mouth);
    EXPECT_FALSE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_EQ(condition(), named(Condition::DrinkMilk));
    EXPECT_TRUE(drinkFace->activeSelf() && bottleOnMouth->activeSelf());
    EXPECT_FALSE(normalFace->activeSelf() || bottleIcon->activeSelf());
    EXPECT_EQ(bottleIcon->transform().localPosition(), bottleHome);
    EXPECT_TRUE(playing(hub->MilkDrinkSound));
    // The refusal works in both directions: the bottle was turned away while the pacifier was in,
    // and now the pacifier is while the bottle is.
    send("MouthPieceTriggerEnter", mouth);
    EXPECT_FALSE(pacifierOnMouth->activeSelf()) << "no pacifier while drinking";
    // The same narrow window around the 3 s of drinking, after which face, icon and condition are
    // all back as they were.
    runFor(2.95);
    EXPECT_TRUE(bottleOnMouth->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(bottleOnMouth->activeSelf() || drinkFace->activeSelf());
    EXPECT_TRUE(bottleIcon->activeSelf() && normalFace->activeSelf());
    EXPECT_FALSE(playing(hub->MilkDrinkSound));
    EXPECT_EQ(condition(), named(Condition::none));
    send("MilkMouseUp");
    EXPECT_FALSE(glowMouth->activeSelf());
}

TEST_F(BabyManagerTest, PowderTurnsTheIconAndEveryReleaseCompletesAPowderLevel) {
    thing = Thing::Powder_Face_Baby;
    open();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Cleared so that the second round shows a completion of its own and not the one left by
        // the first.
        roomLevel->completed = false;
        send("PowderMouseDown");
        EXPECT_TRUE(playing(hub->PowderSound));
        EXPECT_TRUE(powderEffect->activeSelf());
        EXPECT_NEAR(powderIcon->transform().localEulerAngles().z, 120, 1e-3);
        EXPECT_EQ(hintShown(), baby->PowderTutorial.get());
        send("PowderMouseUp");
        EXPECT_FALSE(playing(hub->PowderSound));
        EXPECT_FALSE(powderEffect->activeSelf());
        // The angles are absolute. If turns were added up, the second press would start from 30
        // and reach 150 instead of 120.
        EXPECT_NEAR(powderIcon->transform().localEulerAngles().z, 30, 1e-3);
        EXPECT_EQ(hintShown(), nullptr);
        frames(1);
        EXPECT_TRUE(roomLevel->completed);
    }
}

TEST_F(BabyManagerTest, ToysCycleWithTheHandAlwaysHoldingAnotherOne) {
    open();
    // Presses 1..5 over three toys: (Toy, ToyInHand).
    const std::pair<int, int> shown[] = {{0, 1}, {1, 0}, {2, 1}, {0, 1}, {1, 0}};
    // Each press shows the next toy and puts the one before it in the hand. The first toy has none
    // before it, so the hand then holds toy 1, also after the wrap on press 4.
    for (std::size_t i = 0; i < std::size(shown); ++i) {
        SCOPED_TRACE(i);
        send("ToyMouseDown");
        EXPECT_EQ(shownOn(toy), baby->Toys[static_cast<std::size_t>(shown[i].first)].get());
        EXPECT_EQ(shownOn(toyInHand), baby->Toys[static_cast<std::size_t>(shown[i].second)].get());
    }
    // The counter already points to the toy for the next press: five presses over three toys leave
    // it at 2.
    EXPECT_EQ(field("count").get<int>(), 2);
    EXPECT_TRUE(field("OnToy").get<bool>());
}

TEST_F(BabyManagerTest, ToyMakesTheBabyLaughOnlyWhileNoCryPlays) {
    for (bool crying : {false, true}) {
        SCOPED_TRACE(crying);
        reopen();
        // The baby laughs when the room opens. Stopping that laugh makes sure the one checked
        // below comes from the toy.
        hub->BabyLaughSound->Stop();
        if (crying) send("TissueMouseDown");
        send("ToyMouseDown");
        EXPECT_EQ(playing(hub->BabyLaughSound), !crying);
        EXPECT_EQ(playing(hub->BabyCrySound), crying);
    }
}

TEST_F(BabyManagerTest, BackButtonStopsTheCryAndLeadsToBuildIndexOne) {
    // The button leads to a position in this list, so the order matters: index 1 is RoomSelection.
    buildList({"Startup", "RoomSelection"});
    open();
    send("TissueMouseDown");
    ASSERT_TRUE(playing(hub->BabyCrySound));
    send("BackButtonMouseDown");
    EXPECT_FALSE(playing(hub->BabyCrySound));
    EXPECT_TRUE(playing(hub->ButtonSound));
    EXPECT_EQ(sceneAfterLeaving(), "RoomSelection");
}

TEST_F(BabyManagerTest, EachLevelKindCompletesOnTheEndOfItsOwnSequenceOnly) {
    using Play = std::function<void()>;
    // One care sequence played to its end, together with the level kind it alone should complete.
    struct Sequence {
        Thing completes;
        const char* what;
        Play play;
    };
    // The lambdas capture `this` and not the objects, so they read the pointers when played. That
    // matters because each round opens a new room and replaces them.
    const Sequence sequences[] = {
        {Thing::Feeder_Baby, "milk", [this] {
             send("MilkTriggerEnter", mouth);
             runFor(3.05);
         }},
        {Thing::Face_Tissue_Baby, "tissue", [this] {
             send("TissueMouseDown");
             wipeBothDry();
             send("TissueMouseUp");
             runFor(2.05);
         }},
        {Thing::Powder_Face_Baby, "powder", [this] {
             send("PowderMouseDown");
             send("PowderMouseUp");
         }},
        {Thing::Mouth_Peice_Baby, "pacifier", [this] {
             send("MouthPieceTriggerEnter", mouth);
             runFor(3.55);
         }},
        {Thing::Diaper_Change_Baby, "nappy", [this] {
             send("DiaperMouseDown");
             send("DiaperTriggerEnter", nappyArea);
             runFor(1.8);
         }},
    };
    for (Host h : {Host::RoomScene, Host::GameScene}) {
        for (const Sequence& s : sequences) {
            // In the room scene each sequence runs in a level of every kind, 25 rounds in all, so
            // a sequence that completes a foreign level is caught. The game scene adds the five
            // matching pairs.
            for (const Sequence& level : sequences) {
                // In the game scene, the matching kind is enough to see the wiring.
                if (h == Host::GameScene && &s != &level) continue;
                SCOPED_TRACE(std::string(h == Host::GameScene ? "game scene, " : "room scene, ") + s.what + " in a " +
                             level.what + " level");
                start();
                host = h;
                // Set before open(), because buildRoom passes it to the host while the room is
                // being built.
                thing = level.completes;
                open();
                s.play();
                EXPECT_FALSE(complete() && h == Host::GameScene) << "the game scene's panel comes later";
                runFor(completionDelay());
                // Comparing addresses works because both loops run over the same array: they are
                // equal just when the sequence belongs to the level.
                EXPECT_EQ(complete(), &s == &level);
            }
        }
    }
}

TEST_F(BabyManagerTest, AllFourCareActionsCompleteARoomSceneHalfASecondLaterButNotTheGameScenesLevel) {
    for (Host h : {Host::RoomScene, Host::GameScene}) {
        SCOPED_TRACE(h == Host::GameScene ? "game scene" : "room scene");
        start();
        host = h;
        thing = Thing::Mouth_Peice_Baby;  // none of the four completes it by itself
        open();
        // A release without a press is enough to count the powder as used.
        send("PowderMouseUp");
        // The bottle need not reach the mouth: any touch sets its flag, while the condition stays
        // none as checked below.
        send("MilkTriggerEnter", elsewhere);  // the bottle touched something
        send("ToyMouseDown");
        EXPECT_TRUE(field("OnPowder").get<bool>() && field("OnMilk").get<bool>() && field("OnToy").get<bool>());
        EXPECT_EQ(condition(), named(Condition::none));
        send("TissueMouseDown");
        wipeBothDry();
        send("TissueMouseUp");
        // 0.45 s and then 0.1 s close in on the half second. Both fall well before the 2 s of the
        // happy effect, so that effect's end cannot be what completes the level.
        runFor(0.45);
        EXPECT_FALSE(complete());
        // The game scene gets 4 s, more than the 3.5 s its panel needs, so a level-up started by
        // mistake would be visible.
        runFor(h == Host::GameScene ? 4 : 0.1);
        EXPECT_EQ(complete(), h == Host::RoomScene);
    }
}

TEST_F(BabyManagerTest, RoomWithoutASoundHubSaysSoOnceAndStillCares) {
    withSound = false;
    thing = Thing::Diaper_Change_Baby;
    open();
    runFor(10.1);  // the nappy wets and the baby would cry
    send("ToyMouseDown");
    send("DiaperTriggerEnter", nappyArea);
    send("PowderMouseDown");
    send("PowderMouseUp");
    send("BackButtonMouseDown");
    // The nappy change was begun before the other messages and takes about 1.75 s. Its end
    // completes this level, which shows that the silent room still runs its sequences through.
    runFor(1.8);
    EXPECT_TRUE(roomLevel->completed);
    const std::string line = "BabyManager on \"BabyManager\": no SoundManager in the scene, so the baby room plays silent";
    // Several of the steps above ask for a sound, yet the missing hub is reported a single time.
    EXPECT_EQ(logCount(line), 1);
}

TEST_F(BabyManagerTest, BadlyShapedTearsAreLoggedOnceEachAndTheRoomStillWorks) {
    struct Case {
        std::vector<Child> children;
        // Indexes into `tears`. With twin names both are wiped in turn: the first 2.1 s dry one
        // tear, and the next 2.1 s, sent under the same name, dry the other.
        std::vector<std::size_t> wiped;  // the children the tissue is held on
        std::string line;
    };
    const std::string room = "BabyManager on \"BabyManager\": ";
    const Case cases[] = {
        {{{"Tear"}, {"Tear"}},
         {0, 1},
         room + "both tears are named \"Tear\", so a wipe on either dries the first still wet; give each tear a "
                "name of its own"},
        {{{"OnlyTear"}},
         {0},
         room + "the crying face has no child 1, so that tear counts as dry; make the two tears the first two "
                "children of CryingFace"},
        {{{"Blush", false}, {"LeftTear"}, {"RightTear"}},
         {1},
         room + "child 0 of the crying face, \"Blush\", carries no EyeWater tool button, so it is no tear and counts "
                "as dry; make the two tears the first two children of CryingFace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        start();
        Log::clear();
        faceChildren = c.children;
        open();
        // Checked before any message is sent, so the complaint must come from opening the room and
        // not from the first wipe.
        EXPECT_EQ(logCount(c.line), 1);
        send("TissueMouseDown");
        EXPECT_EQ(condition(), named(Condition::Crying));
        // In the last case just LeftTear is wiped. RightTear is the third child and outside the
        // two that count, and Blush counts as dry, so the crying can end.
        for (std::size_t i : c.wiped) wipe(i, 2.1);
        send("TissueMouseUp");
        EXPECT_EQ(condition(), named(Condition::none)) << "the crying still ends";
        EXPECT_TRUE(happy->activeSelf());
    }
}

TEST_F(BabyManagerTest, WipeUnderANameNoActiveObjectCarriesIsSkippedWithOneLogLine) {
    open();
    send("TissueMouseDown");
    // Sent on five frames in a row, as a held tissue would be, to show that the log line is not
    // repeated with each message.
    for (int i = 0; i < 5; ++i) {
        sendFrom("Ghost", "EyeWaterTriggerStay", tissue);
        frames(1);
    }
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(alpha(1), 1.0f);
    const std::string line = "BabyManager: no active object is named \"Ghost\", so no tear is wiped; give each tear "
                             "a name no other active object has";
    EXPECT_EQ(logCount(line), 1);
    // Half a second takes about a quarter off the first tear, so the earlier failed lookups have
    // not blocked later wipes.
    wipe(0, 0.5);
    EXPECT_LT(alpha(0), 1.0f) << "the right name wipes again";
}

}  // namespace
}  // namespace ovalune
