// ClinicSceneManagerTest: the clinic room driven by its tools' messages, as the tools send them.
#include "care/ClinicSceneManager.h"

#include "care/CareRoomKit.h"
#include "care/MoveClinicItems.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/TextMesh.h"

namespace ovalune {
namespace {

using test::clip;
using test::picture;

// Tests the clinic room from the outside: a message goes in by name, simulated time runs, and then
// the room's objects, sounds, log and settings are read back. Each test calls `open()`, which runs
// `buildRoom` and fills the pointers below; before that they are null, and a second `start()` and
// `open()` points them at the new room. `host` keeps its default here, so completion is read from
// `roomLevel`. Timed steps are bracketed by two checks a short way apart, one just before the
// change and one just after.
class ClinicSceneManagerTest : public test::CareRoomKit {
protected:
    ClinicSceneManagerTest() : CareRoomKit("Clinic") {}

    // Read by `buildRoom`, so a test changes them before `open()`. Without the sound hub `hub`
    // stays null, and without the queue `queue` does, so such a test cannot use
    // `playing(hub->...)` or `advanced()`.
    bool withQueue = true, withSound = true;

    ClinicSceneManager* clinic = nullptr;
    MoveClinicItems* queue = nullptr;

    GameObject *chair = nullptr, *maskInMouth = nullptr, *maskTool = nullptr, *cuffTool = nullptr;
    GameObject *cuffSystem = nullptr, *pill = nullptr, *stethoTool = nullptr, *stethoSystem = nullptr;
    GameObject *tube = nullptr, *gel = nullptr, *probe = nullptr, *smallWire = nullptr, *longWire = nullptr;
    // The underscore in `picture_` matters: a member called `picture` would hide the `picture()`
    // helper that `buildRoom` calls for the hint cards.
    GameObject *monitor = nullptr, *picture_ = nullptr, *congrats = nullptr, *mom = nullptr;
    GameObject *glowMouth = nullptr, *glowBelly = nullptr, *glowHand = nullptr;
    GameObject *face = nullptr, *lips = nullptr, *handGelRub = nullptr;
    GameObject *mouth = nullptr, *arm = nullptr, *belly = nullptr, *elsewhere = nullptr;
    TextMesh* bpText = nullptr;

    // The row stands collapsed at x = 0, so each MoveItems hands usability over at once.
    const glm::vec3 maskHome{0, 1, 0}, cuffHome{0, 2, 0}, pillHome{0, 3, 0}, stethoHome{0, 4, 0}, tubeHome{0, 5, 0};

    // Makes a tool at its home place. Each home has its own height, so a mixed-up position shows
    // in a failed comparison. The place must be set while the room is being built, because the
    // manager records the homes on its first frame.
    GameObject& tool(const char* name, glm::vec3 home) {
        GameObject& g = make(name);
        g.transform().setLocalPosition(home);
        g.addComponent<BoxCollider2D>().setEnabled(false);  // the queue enables the front one
        return g;
    }

    // The order inside matters. The tools come before the queue, which stores pointers to them and
    // to their boxes, and the manager's fields are filled last, when all they point to exists. All
    // of it happens inside the scene load, so the manager finds its fields set when it starts.
    void buildRoom() override {
        if (withSound) {
            using S = SoundManager;
            // `buildSoundHub` makes sources only. `Laugh` holds clips instead, so it is filled on
            // the hub that the call returns.
            buildSoundHub({{"OxygenSound", &S::OxygenSound},
                           {"TubeSound", &S::TubeSound},
                           {"MedicinePillSound", &S::MedicinePillSound},
                           {"HeartBeatSound", &S::HeartBeatSound},
                           {"UltraSonoSound", &S::UltraSonoSound},
                           {"BabyLaughSound", &S::BabyLaughSound},
                           {"TouchOnBellySound", &S::TouchOnBellySound},
                           {"ButtonSound", &S::ButtonSound}})
                .Laugh = {clip("Giggle")};
        }
        buildHost(Thing::Medical_Test);

        manager = &make("ClinicSceneManager");
        ClinicSceneManager& c = manager->addComponent<ClinicSceneManager>();
        clinic = &c;

        chair = &make("Chair");
        // Off from the start, so the chair test can see a touch switch it on.
        chair->addComponent<Animator>().setEnabled(false);
        mom = &make("MomParent");
        maskInMouth = &make("OxygenMaskInMouth", false, mom);
        maskTool = &tool("OxygenMask", maskHome);
        cuffTool = &tool("BPChecker", cuffHome);
        cuffSystem = &make("BPCheckSystem", false, mom);
        // Left enabled, unlike the chair's, since the blood pressure test watches the manager
        // switch it off late in the check-up.
        cuffSystem->addComponent<Animator>();
        GameObject& screen = make("BPText", true, cuffSystem);
        bpText = &screen.addComponent<TextMesh>();
        pill = &tool("MedicinePillToEat", pillHome);
        stethoTool = &tool("Stetho", stethoHome);
        stethoSystem = &make("StethoCheckUpSystem", false, mom);
        tube = &tool("TubeGel", tubeHome);
        gel = &make("GelInsideTube", false, mom);
        probe = &tool("UltraSono", {0, 6, 0});
        // The parent is part of the set-up. The manager is handed the small wire but not the
        // probe, and the ultrasound test expects the probe itself to be hidden as that wire's
        // parent.
        smallWire = &make("SmallWire", true, probe);
        longWire = &make("LongWire", false);
        monitor = &make("UltraSonoSystem", false);
        picture_ = &make("UltraSonoIndicator", false, monitor);
        congrats = &make("CongratsBabyPanel", false);
        glowMouth = &make("GlowMouth", false);
        glowBelly = &make("GlowBelly", false);
        glowHand = &make("GlowHand", false);
        face = &make("Face", true, mom);
        lips = &make("Lips", true, mom);
        handGelRub = &make("HandIconGelRub", false);
        tutorial = &make("Tutorial");
        tutorial->addComponent<SpriteRenderer>();
        // The manager tells the parts of the mother by these tags, so a typo here would make a
        // correct contact look like a wrong one. `elsewhere` gets no tag and stands for anything
        // that is not part of her.
        mouth = &area("Mouth", "FaceCollider", mom);
        arm = &area("Arm", "HandCollider", mom);
        belly = &area("Belly", "BellyCollider", mom);
        elsewhere = &make("Table");

        if (withQueue) {
            GameObject& row = make("MoveClinicItems");
            queue = &row.addComponent<MoveClinicItems>();
            // This order is the order in which the tools become usable, and
            // `WholeVisitInQueueOrder...` repeats it. A tool and its box are pushed together so
            // that both lists keep the same index.
            for (GameObject* t : {maskTool, cuffTool, pill, stethoTool, tube, probe}) {
                queue->ClinicItems.push_back(t);
                queue->ClinicUsableItems.push_back(t->getComponent<BoxCollider2D>());
            }
            // One entry per tool, sized from the list itself so that adding a tool above keeps the
            // two in step.
            queue->XPos.assign(queue->ClinicItems.size(), 0.0f);
        }

        c.Chair = chair;
        c.OxygenMaskInMouth = maskInMouth;
        c.OxygenMaskInCylinder = maskTool;
        c.BPCheckerInTable = cuffTool;
        c.BPCheckSystem = cuffSystem;
        c.BPText = bpText;
        c.MedicinePill = pill;
        c.StethoInTable = stethoTool;
        c.StethoCheckUpSystem = stethoSystem;
        c.TubeGel = tube;
        c.GelInsideTube = gel;
        c.UltraSonoSmallWire = smallWire;
        c.UltraSonoLongWire = longWire;
        c.UltraSonoSystem = monitor;
        c.UltraSonoIndicator = picture_;
        c.CongratsBabyPanel = congrats;
        c.MomParent = mom;
        c.TutorialGlowInMouth = glowMouth;
        c.TutorialGlowInBelly = glowBelly;
        c.TutorialGlowInHand = glowHand;
        c.FaceExpressionObj = face;
        c.LipsExpressionObj = lips;
        // Besides setting the ten pictures this adds the sprite renderers to `face` and `lips`.
        // `showFace`, `faceShown` and `lipsShown` read those renderers without a null check, so
        // they work only after it.
        giveMotherFaces(c, *face, *lips);
        c.HandIconGelRub = handGelRub;
        c.Tutorial = tutorial;
        c.OxygenMaskTutorial = picture("MaskHint");
        c.BPCheckTutorial = picture("CuffHint");
        c.MedicinePillTutorial = picture("PillHint");
        c.StethoTutorial = picture("StethoHint");
        c.TubeGelTutorial = picture("GelHint");
        c.UltraSonotutorial = picture("ProbeHint");
    }

    Json field(const char* name) { return fieldOf(*clinic, name); }
    // Changes the face alone and leaves the lips as they were. Pass one of the manager's own
    // pictures: the tests compare sprites by pointer, so a new picture of the same name would not
    // match.
    void showFace(const std::shared_ptr<Sprite>& s) { face->getComponent<SpriteRenderer>()->sprite = s; }
    const Sprite* faceShown() const { return shownOn(face); }
    const Sprite* lipsShown() const { return shownOn(lips); }
    bool boxOn(GameObject* g) const { return g->getComponent<BoxCollider2D>()->enabled(); }
    int advanced() const { return queue->usedTools(); }

    // The default key is the pill's object name, the one value with which the pill is taken. Other
    // keys let a test show that the contact alone is not enough.
    void pillOnMouth(const char* triggerKey = "MedicinePillToEat") {
        sendFrom(triggerKey, "MedicinePillTriggerEnter", mouth);
    }
};

// The lookups catch a handler that is missing or misspelt, and the size check catches one too
// many. As the 22 names are all different, the two together prove that the table holds exactly
// this set.
TEST_F(ClinicSceneManagerTest, EveryToolMessageHasAHandlerOfExactlyItsName) {
    open();
    const char* names[] = {"ChairMouseDown",
                           "OxygenMaskMouseDown",
                           "OxygenMaskMouseUp",
                           "OxygenMaskTriggerEnter",
                           "BPCheckMouseDown",
                           "BPCheckMouseUp",
                           "BPCheckTriggerEnter",
                           "MedicinePillMouseDown",
                           "MedicinePillMouseUp",
                           "MedicinePillTriggerEnter",
                           "StethoScopeMouseDown",
                           "StethoScopeMouseUp",
                           "StethoScopeTriggerEnter",
                           "TubeGelMouseDown",
                           "TubeGelMouseUp",
                           "TubeGelTriggerEnter",
                           "BellyColliderForFaceExpressionMouseDown",
                           "BellyColliderForFaceExpressionMouseDrag",
                           "UltraSonoMouseDown",
                           "UltraSonoMouseUp",
                           "UltraSonoTriggerEnter",
                           "BackButtonMouseDown"};
    for (const char* n : names) EXPECT_NE(clinic->messageTable().find(internMessage(n)), nullptr) << n;
    EXPECT_EQ(clinic->messageTable().entries().size(), std::size(names));
}

// Only five homes are checked, as the probe has none among these fields. The last check shows that
// the queue has started too: `tool()` made each box disabled, so the mask's can be on only because
// the queue enabled it.
TEST_F(ClinicSceneManagerTest, FirstFrameRecordsTheToolsHomePositions) {
    open();
    EXPECT_EQ(field("OxyMaskCylinInitPos"), Json::array({0, 1, 0}));
    EXPECT_EQ(field("BPTableInitPos"), Json::array({0, 2, 0}));
    EXPECT_EQ(field("MedicinePillInitPos"), Json::array({0, 3, 0}));
    EXPECT_EQ(field("StethoTableInitPos"), Json::array({0, 4, 0}));
    EXPECT_EQ(field("TubeGelInitPos"), Json::array({0, 5, 0}));
    EXPECT_TRUE(field("canPlayLough").get<bool>());
    EXPECT_TRUE(boxOn(maskTool)) << "the queue's front tool";
}

TEST_F(ClinicSceneManagerTest, HintAndGlowFollowEachHeldTool) {
    open();
    expectHintAndGlowFollow({
        {"OxygenMask", glowMouth, clinic->OxygenMaskTutorial.get()},
        {"BPCheck", glowHand, clinic->BPCheckTutorial.get()},
        {"MedicinePill", glowMouth, clinic->MedicinePillTutorial.get()},
        {"StethoScope", glowBelly, clinic->StethoTutorial.get()},
        {"TubeGel", glowBelly, clinic->TubeGelTutorial.get()},
        {"UltraSono", glowBelly, clinic->UltraSonotutorial.get()},
    });
    // The table ends with the probe, and picking that up hides the hand again. The tube is
    // therefore released once more, to see the hand appear and then watch the probe put it out.
    send("TubeGelMouseUp");
    EXPECT_TRUE(handGelRub->activeSelf()) << "letting go of the tube points at the gel to rub";
    // The face would be normal here anyway, so it is changed first to make the reset visible.
    showFace(clinic->OddFace);
    send("UltraSonoMouseDown");
    EXPECT_FALSE(handGelRub->activeSelf());
    EXPECT_EQ(faceShown(), clinic->NormalFace.get()) << "picking up the probe calms the face";
    EXPECT_EQ(lipsShown(), clinic->NormalLips.get());
}

TEST_F(ClinicSceneManagerTest, ChairVibratesForTwoSecondsAfterEachTouch) {
    open();
    send("ChairMouseDown");
    EXPECT_TRUE(chair->getComponent<Animator>()->enabled());
    runFor(1.95);
    EXPECT_TRUE(chair->getComponent<Animator>()->enabled());
    runFor(0.1);
    EXPECT_FALSE(chair->getComponent<Animator>()->enabled());
}

TEST_F(ClinicSceneManagerTest, ContactsWithTheWrongPartOfTheMotherDoNothing) {
    open();
    const char* messages[] = {"OxygenMaskTriggerEnter", "BPCheckTriggerEnter", "MedicinePillTriggerEnter",
                              "StethoScopeTriggerEnter", "TubeGelTriggerEnter", "UltraSonoTriggerEnter"};
    // Gives the pill its right key, so that the wrong collider is the only thing left to stop it.
    // Without this the pill's contacts would be refused for the key and prove nothing about the
    // tags.
    SettingsStore::current().setString("CurrentTriggerToolName", "MedicinePillToEat");
    for (const char* m : messages) {
        send(m, elsewhere);
        send(m, nullptr);  // the other side already gone
    }
    // Each tool only reacts on its own part: the mask and pill on the mouth, the cuff on the arm.
    send("OxygenMaskTriggerEnter", belly);
    send("BPCheckTriggerEnter", mouth);
    send("MedicinePillTriggerEnter", arm);
    send("StethoScopeTriggerEnter", mouth);
    send("TubeGelTriggerEnter", arm);
    send("UltraSonoTriggerEnter", mouth);
    // Longer than the 11.3 s of the longest sequence, the ultrasound, so a sequence started by
    // mistake would have shown its last effect by now.
    runFor(12);
    EXPECT_EQ(advanced(), 0);
    EXPECT_TRUE(maskTool->activeSelf() && cuffTool->activeSelf() && pill->activeSelf() && stethoTool->activeSelf() &&
                tube->activeSelf() && probe->activeSelf());
    EXPECT_FALSE(maskInMouth->activeSelf() || cuffSystem->activeSelf() || stethoSystem->activeSelf() ||
                 gel->activeSelf() || longWire->activeSelf() || congrats->activeSelf());
    EXPECT_EQ(faceShown(), clinic->NormalFace.get());
    EXPECT_TRUE(field("canPlayLough").get<bool>());
    EXPECT_FALSE(roomLevel->completed);
}

// Follows the mask along its whole timeline. It comes off between 3.45 and 3.55 s, the queue
// advances and the smile appears between 4.15 and 4.3 s, and the normal face is back by 5.1 s. The
// laugh stays blocked until the second of these moments, not just until the mask is off.
TEST_F(ClinicSceneManagerTest, OxygenMaskBlocksTheLaughWhileOnAndHandsOverToTheNextTool) {
    open();
    maskTool->transform().setLocalPosition({4, -2, 0});  // where the drag left it
    send("OxygenMaskMouseDown");
    send("OxygenMaskTriggerEnter", mouth);
    EXPECT_FALSE(field("canPlayLough").get<bool>());
    EXPECT_FALSE(glowMouth->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_TRUE(maskInMouth->activeSelf());
    EXPECT_FALSE(maskTool->activeSelf());
    EXPECT_FALSE(boxOn(maskTool));
    EXPECT_EQ(maskTool->transform().localPosition(), maskHome);
    EXPECT_TRUE(playing(hub->OxygenSound));

    // The face is still the normal one, from which a touch would otherwise laugh, so only
    // `canPlayLough` can be holding the laugh back.
    send("BellyColliderForFaceExpressionMouseDown");
    EXPECT_EQ(faceShown(), clinic->NormalFace.get()) << "no laugh under the mask";
    EXPECT_FALSE(playing(hub->TouchOnBellySound));

    runFor(3.45);
    EXPECT_TRUE(maskInMouth->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(maskInMouth->activeSelf());
    EXPECT_TRUE(maskTool->activeSelf());
    EXPECT_FALSE(boxOn(maskTool)) << "the mask cannot be picked up again";
    EXPECT_FALSE(playing(hub->OxygenSound));
    EXPECT_FALSE(field("canPlayLough").get<bool>());
    EXPECT_EQ(advanced(), 0);
    runFor(0.6);  // 4.15 s
    EXPECT_EQ(advanced(), 0);
    runFor(0.15);
    EXPECT_TRUE(field("canPlayLough").get<bool>());
    EXPECT_EQ(faceShown(), clinic->NormalSmileyFace.get());
    EXPECT_EQ(lipsShown(), clinic->NormalSmileyLips.get());
    EXPECT_EQ(advanced(), 1);
    EXPECT_TRUE(boxOn(cuffTool));
    runFor(0.8);
    EXPECT_EQ(faceShown(), clinic->NormalFace.get());
    EXPECT_EQ(advanced(), 1);

    send("BellyColliderForFaceExpressionMouseDown");
    EXPECT_EQ(faceShown(), clinic->BigSmileyFace.get()) << "the laugh is back once the mask is off";
}

// The smile at the end belongs to the normal face only. From another face it is skipped, yet the
// laugh is still unblocked and the queue still advances, so the visit cannot get stuck on a face.
TEST_F(ClinicSceneManagerTest, OxygenMaskFromAnotherFaceLeavesThatFace) {
    open();
    showFace(clinic->DrinkFace);
    send("OxygenMaskTriggerEnter", mouth);
    runFor(4.3);
    EXPECT_EQ(faceShown(), clinic->DrinkFace.get());
    EXPECT_TRUE(field("canPlayLough").get<bool>());
    EXPECT_EQ(advanced(), 1);
}

TEST_F(ClinicSceneManagerTest, BellyTouchLaughsOnlyFromTheNormalFace) {
    open();
    // The refused faces come first because none of them starts the sound or a sequence. The hub is
    // therefore still silent when the normal face is tried, and the sound heard then is its own.
    for (const auto& other : {clinic->BigSmileyFace, clinic->DrinkFace, clinic->OddFace, clinic->NormalSmileyFace}) {
        SCOPED_TRACE(other->name());
        showFace(other);
        send("BellyColliderForFaceExpressionMouseDown");
        EXPECT_EQ(faceShown(), other.get());
        EXPECT_FALSE(playing(hub->TouchOnBellySound));
    }
    showFace(clinic->NormalFace);
    send("BellyColliderForFaceExpressionMouseDown");
    EXPECT_TRUE(playing(hub->TouchOnBellySound));
    EXPECT_EQ(faceShown(), clinic->BigSmileyFace.get());
    EXPECT_EQ(lipsShown(), clinic->BigSmileyLips.get());
    runFor(1.7);
    EXPECT_EQ(faceShown(), clinic->BigSmileyFace.get());
    runFor(0.1);
    EXPECT_EQ(faceShown(), clinic->NormalFace.get());
    EXPECT_EQ(lipsShown(), clinic->NormalLips.get());
}

TEST_F(ClinicSceneManagerTest, BloodPressureReadsNineValuesEndingAtNinetyOnItsTimeline) {
    open();
    cuffTool->transform().setLocalPosition({-3, 0, 0});
    send("BPCheckMouseDown");
    send("BPCheckTriggerEnter", arm);
    EXPECT_FALSE(glowHand->activeSelf());
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_FALSE(cuffTool->activeSelf());
    EXPECT_FALSE(boxOn(cuffTool));
    EXPECT_EQ(cuffTool->transform().localPosition(), cuffHome);
    EXPECT_TRUE(cuffSystem->activeSelf());
    EXPECT_EQ(faceShown(), clinic->OddFace.get());
    EXPECT_TRUE(playing(hub->TubeSound));

    // One reading per half second, read in the middle of each.
    for (const char* reading : {"40", "80", "60", "35", "61", "50", "80", "84", "90"}) {
        // Each reading is checked as it appears and again a quarter second later. The third, "60",
        // is read at 1.0 s and at 1.25 s, and the next must be there at 1.5 s. The nine readings
        // take 9 x 0.5 = 4.5 s, the starting point for the times noted below.
        SCOPED_TRACE(reading);
        EXPECT_EQ(bpText->text, reading);
        runFor(0.25);
        EXPECT_EQ(bpText->text, reading);
        runFor(0.25);
    }
    EXPECT_EQ(bpText->text, "90") << "the last reading stays";
    EXPECT_FALSE(playing(hub->TubeSound));
    EXPECT_EQ(faceShown(), clinic->NormalFace.get());
    EXPECT_TRUE(cuffSystem->getComponent<Animator>()->enabled());

    runFor(0.65);  // 5.15 s
    EXPECT_TRUE(cuffSystem->getComponent<Animator>()->enabled());
    runFor(0.1);
    EXPECT_FALSE(cuffSystem->getComponent<Animator>()->enabled());
    EXPECT_TRUE(cuffSystem->activeSelf());
    runFor(0.65);  // 5.9 s
    EXPECT_FALSE(cuffTool->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(cuffTool->activeSelf());
    EXPECT_FALSE(cuffSystem->activeSelf());
    EXPECT_EQ(advanced(), 0);
    runFor(0.6);  // 6.6 s
    EXPECT_EQ(advanced(), 0);
    runFor(0.15);
    EXPECT_EQ(advanced(), 1);
    EXPECT_EQ(faceShown(), clinic->NormalSmileyFace.get());
    runFor(0.8);
    EXPECT_EQ(faceShown(), clinic->NormalFace.get());
    EXPECT_EQ(advanced(), 1);
}

// The key decides whether the pill is taken, and the face decides only whether the mother reacts
// to it. A pill taken from another face still disappears and advances the queue, but without
// sound, face change or the two inner log lines.
TEST_F(ClinicSceneManagerTest, PillIsTakenOnlyWithItsTriggerKeyAndIsSilentFromAnotherFace) {
    struct Case {
        const char* key;
        bool normalFace;
        bool eaten;
        bool sound;
    };
    const Case cases[] = {
        {"MedicinePillToEat", true, true, true},
        {"MedicinePillToEat", false, true, false},
        {"", true, false, false},      // a trigger exit cleared the key
        {"none", true, false, false},  // the pill was already taken
        {"Stetho", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\", " + (c.normalFace ? "normal face" : "odd face"));
        // The steps of `reopen()` are written out so that the log can be cleared between them.
        // Lines from the case before would otherwise satisfy `logged()` in this one.
        start();
        Log::clear();
        open();
        showFace(c.normalFace ? clinic->NormalFace : clinic->DrinkFace);
        pill->transform().setLocalPosition({2, 2, 0});
        send("MedicinePillMouseDown");
        pillOnMouth(c.key);
        EXPECT_EQ(pill->activeSelf(), !c.eaten);
        // False in every case, even when the pill is refused: the mask is at the front of the
        // queue here, so the pill's box has not been enabled yet.
        EXPECT_EQ(boxOn(pill), false);
        // Taking the pill writes "none" over the key, which is the key of the fourth case, so a
        // second contact with the same pill is refused. A refused contact leaves the key as it
        // was.
        EXPECT_EQ(SettingsStore::current().getString("CurrentTriggerToolName"), c.eaten ? "none" : c.key);
        EXPECT_EQ(logged("OutSideMedicinePill"), c.eaten);
        EXPECT_EQ(logged("InsideMedicinePill"), c.sound);
        EXPECT_EQ(logged("qwqwInsideMedicinePill"), c.sound);
        EXPECT_EQ(playing(hub->MedicinePillSound), c.sound);
        EXPECT_EQ(glowMouth->activeSelf(), !c.eaten) << "the glow goes only with the pill";
        EXPECT_EQ(hintShown(), c.eaten ? nullptr : clinic->MedicinePillTutorial.get());
        // `sound` also stands for the mother's reaction, since both need the normal face. In the
        // first case she shows `OddFace`; in the others the face set before the contact stays.
        EXPECT_EQ(faceShown(), (c.sound ? clinic->OddFace : c.normalFace ? clinic->NormalFace : clinic->DrinkFace).get());
        if (c.eaten) {
            EXPECT_EQ(pill->transform().localPosition(), pillHome);
        }
        runFor(0.8);
        EXPECT_EQ(faceShown(), (c.normalFace ? clinic->NormalFace : clinic->DrinkFace).get());
        EXPECT_EQ(advanced(), 0);
        // 1.05 s after the contact. The face has already settled by 0.8 s, while the queue
        // advances only after that.
        runFor(0.25);
        EXPECT_EQ(advanced(), c.eaten ? 1 : 0);
        runFor(2);
        EXPECT_EQ(pill->activeSelf(), !c.eaten) << "an eaten pill does not come back";
    }
}

TEST_F(ClinicSceneManagerTest, StethoscopeKeepsANonNormalFaceUntilTheCheckEnds) {
    struct Case {
        bool normalFace;
        const char* during;
    };
    // Both cases start the same check-up and differ only in the face during it. At the end both
    // must show the normal face, so the odd face is kept for the check but not beyond it. The
    // tool's return and the queue's step fall in the same 0.1 s, with no pause between them as
    // after the mask.
    for (Case c : {Case{true, "BigSmileyFace"}, Case{false, "OddFace"}}) {
        SCOPED_TRACE(c.during);
        start();
        open();
        if (!c.normalFace) showFace(clinic->OddFace);
        stethoTool->transform().setLocalPosition({1, -1, 0});
        send("StethoScopeMouseDown");
        send("StethoScopeTriggerEnter", belly);
        EXPECT_FALSE(glowBelly->activeSelf());
        EXPECT_EQ(hintShown(), nullptr);
        EXPECT_EQ(faceShown()->name(), c.during);
        EXPECT_FALSE(stethoTool->activeSelf());
        EXPECT_FALSE(boxOn(stethoTool));
        EXPECT_EQ(stethoTool->transform().localPosition(), stethoHome);
        EXPECT_TRUE(stethoSystem->activeSelf());
        EXPECT_TRUE(playing(hub->HeartBeatSound));
        runFor(3.45);
        EXPECT_EQ(faceShown()->name(), c.during);
        EXPECT_EQ(advanced(), 0);
        runFor(0.1);
        EXPECT_FALSE(playing(hub->HeartBeatSound));
        EXPECT_TRUE(stethoTool->activeSelf());
        EXPECT_FALSE(stethoSystem->activeSelf());
        EXPECT_EQ(faceShown(), clinic->NormalFace.get());
        EXPECT_EQ(lipsShown(), clinic->NormalLips.get());
        EXPECT_EQ(advanced(), 1);
    }
}

TEST_F(ClinicSceneManagerTest, GelOnTheBellyGrowsWhileRubbedAndStopsOncePastOnePointTwo) {
    open();
    send("TubeGelMouseDown");
    send("TubeGelTriggerEnter", belly);
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_TRUE(gel->activeSelf());
    EXPECT_TRUE(handGelRub->activeSelf());
    EXPECT_EQ(faceShown(), clinic->DrinkFace.get());
    EXPECT_EQ(lipsShown(), clinic->DrinkLips.get());
    runFor(1.45);
    EXPECT_TRUE(tube->activeSelf());
    EXPECT_EQ(advanced(), 0);
    runFor(0.1);
    EXPECT_FALSE(tube->activeSelf());
    EXPECT_EQ(advanced(), 1);
    runFor(2);
    EXPECT_EQ(faceShown(), clinic->DrinkFace.get()) << "the face stays until another sequence changes it";

    // Rubbing: 0.125 per second on each axis.
    gel->transform().setLocalScale({1, 1, 1});
    // One drag message per frame, as each message grows the gel by one frame's share. Sixty frames
    // make one second, so the scale goes from 1 to 1 + 60 x 0.125 / 60 = 1.125.
    for (int i = 0; i < 60; ++i) {
        send("BellyColliderForFaceExpressionMouseDrag");
        frames(1);
    }
    EXPECT_FALSE(handGelRub->activeSelf());
    EXPECT_NEAR(gel->transform().localScale().x, 1.125f, 1e-3f);
    EXPECT_NEAR(gel->transform().localScale().z, 1.125f, 1e-3f);
    // Far more rubbing than needed: from 1.125 the limit is about 36 frames away, and 600 frames
    // without a limit would reach 2.375.
    for (int i = 0; i < 600; ++i) {
        send("BellyColliderForFaceExpressionMouseDrag");
        frames(1);
    }
    const float x = gel->transform().localScale().x;
    // The scale is tested before a step is added, so the last step may carry it past 1.2 by up to
    // 0.125 / 60, about 0.002. The upper bound allows for that one step and a little rounding.
    EXPECT_GT(x, 1.2f);
    EXPECT_LE(x, 1.2f + 0.125f / 60 + 1e-4f) << "one step past the limit, no more";

    // Without the gel on the belly rubbing only hides the hand.
    gel->setActive(false);
    // Well under 1.2, so the limit cannot be what stops the growth here. The hand is shown again
    // as well, because the earlier rubbing had already hidden it.
    gel->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    handGelRub->setActive(true);
    send("BellyColliderForFaceExpressionMouseDrag");
    EXPECT_FALSE(handGelRub->activeSelf());
    EXPECT_EQ(gel->transform().localScale(), glm::vec3(0.5f));
}

TEST_F(ClinicSceneManagerTest, UltrasoundShowsTheBabyCongratulatesWithALaughAndCompletesTheLevel) {
    open();
    showFace(clinic->NormalFace);
    // Put on the belly directly instead of through the tube, so that the contact has gel to hide
    // and no tube sequence runs alongside the ultrasound.
    gel->setActive(true);
    send("UltraSonoMouseDown");
    send("UltraSonoTriggerEnter", belly);
    EXPECT_EQ(hintShown(), nullptr);
    EXPECT_FALSE(glowBelly->activeSelf());
    EXPECT_EQ(faceShown(), clinic->OddFace.get());
    EXPECT_FALSE(gel->activeSelf());
    EXPECT_FALSE(smallWire->activeSelf());
    EXPECT_TRUE(longWire->activeSelf());
    runFor(1.45);
    EXPECT_FALSE(monitor->activeSelf());
    runFor(0.1);  // 1.55 s
    EXPECT_TRUE(monitor->activeSelf());
    EXPECT_FALSE(picture_->activeSelf());
    runFor(0.65);  // 2.2 s
    EXPECT_FALSE(picture_->activeSelf());
    runFor(0.1);  // 2.3 s
    EXPECT_TRUE(picture_->activeSelf());
    EXPECT_TRUE(playing(hub->UltraSonoSound));
    EXPECT_TRUE(logged("9"));
    runFor(4.4);  // 6.7 s
    EXPECT_FALSE(congrats->activeSelf());
    // The visit is recorded together with the congratulations, not when the probe touches the
    // belly, so a check-up broken off before then leaves no key behind.
    EXPECT_FALSE(SettingsStore::current().hasKey("PlayedClinicScene"));
    runFor(0.1);  // 6.8 s
    EXPECT_TRUE(congrats->activeSelf());
    EXPECT_EQ(SettingsStore::current().getString("PlayedClinicScene"), "Yes");
    EXPECT_TRUE(playing(hub->BabyLaughSound));
    EXPECT_EQ(faceShown(), clinic->NormalSmileyFace.get());
    EXPECT_FALSE(probe->activeSelf()) << "the probe, the small wire's parent, goes";
    EXPECT_FALSE(monitor->activeSelf());
    EXPECT_FALSE(longWire->activeSelf());
    EXPECT_FALSE(mom->activeSelf());
    EXPECT_EQ(advanced(), 0) << "the ultrasound ends the level, not a step of the queue";
    runFor(4.4);  // 11.2 s
    EXPECT_FALSE(roomLevel->completed);
    runFor(0.1);  // 11.3 s
    EXPECT_TRUE(roomLevel->completed);
    EXPECT_TRUE(logged("Room level complete"));
    EXPECT_EQ(advanced(), 0);
}

// The second contact comes 1 s after the first and does not cancel or replace it, so every later
// event happens twice, 1 s apart: the panel at about 6.75 and 7.75 s, the end at about 11.25 and
// 12.25 s.
TEST_F(ClinicSceneManagerTest, EachEntryOfTheProbeStartsItsOwnUltrasound) {
    open();
    send("UltraSonoTriggerEnter", belly);
    runFor(1);
    send("UltraSonoTriggerEnter", belly);
    runFor(6);  // 7 s: the first has congratulated, the second is about to
    EXPECT_TRUE(congrats->activeSelf());
    EXPECT_EQ(logCount("9"), 2) << "two runs of beeps";
    // The first laugh is a 30 s clip and would still be playing, so it is stopped by hand. Sound
    // at 7.8 s can then come only from the second sequence.
    hub->BabyLaughSound->Stop();
    runFor(0.7);  // 7.7 s
    EXPECT_FALSE(playing(hub->BabyLaughSound));
    runFor(0.1);  // 7.8 s: the second sequence's own panel and laugh
    EXPECT_TRUE(playing(hub->BabyLaughSound));
    runFor(3.5);  // 11.3 s
    EXPECT_TRUE(roomLevel->completed);
    // Runs to 12.8 s, past the end of the second sequence, whose completion must not be logged
    // again.
    runFor(1.5);
    EXPECT_EQ(logCount("Room level complete"), 1) << "the level completes once";
}

TEST_F(ClinicSceneManagerTest, WholeVisitInQueueOrderAdvancesOncePerCheckUpAndEndsTheLevel) {
    open();
    struct Step {
        const char* message;
        GameObject* part;
        double time;  // until the check-up has handed over
    };
    // The times are the late sides of the brackets in the single tests, such as 4.3 s for the
    // mask. A longer sequence in the manager needs a change both there and here.
    const Step steps[] = {{"OxygenMaskTriggerEnter", mouth, 4.3},   {"BPCheckTriggerEnter", arm, 6.75},
                          {"MedicinePillTriggerEnter", mouth, 1.05}, {"StethoScopeTriggerEnter", belly, 3.55},
                          {"TubeGelTriggerEnter", belly, 1.55}};
    GameObject* order[] = {maskTool, cuffTool, pill, stethoTool, tube, probe};
    // Stops at the tube, the fifth tool, so `order[i + 1]` still names the probe in the last
    // round. The probe is used after the loop because it ends the level and does not advance the
    // queue.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(steps[i].message);
        EXPECT_TRUE(boxOn(order[i]));
        EXPECT_FALSE(boxOn(order[i + 1]));
        // The tool's own name goes in as the key, which the pill needs; the name given to it in
        // `buildRoom` must stay "MedicinePillToEat" for this step to work.
        sendFrom(order[i]->name(), steps[i].message, steps[i].part);
        runFor(steps[i].time);
        EXPECT_EQ(advanced(), i + 1);
        EXPECT_TRUE(boxOn(order[i + 1]));
        runFor(1);
        EXPECT_EQ(advanced(), i + 1) << "exactly one step per check-up";
    }
    send("UltraSonoTriggerEnter", belly);
    runFor(11.3);
    EXPECT_TRUE(roomLevel->completed);
    EXPECT_EQ(advanced(), 5);
    EXPECT_EQ(SettingsStore::current().getString("PlayedClinicScene"), "Yes");
}

// Each missing helper must be reported once, however many check-ups ask for it: five of them try
// to advance the queue and several try to play a sound. The readings and the level's end must come
// out as in the full room.
TEST_F(ClinicSceneManagerTest, RoomWithoutItsQueueOrItsSoundHubSaysSoOnceAndStillPlaysThrough) {
    withQueue = false;
    withSound = false;
    open();
    send("OxygenMaskTriggerEnter", mouth);
    runFor(4.3);
    send("BPCheckTriggerEnter", arm);
    runFor(6.75);
    EXPECT_EQ(bpText->text, "90");
    // The pill, stethoscope and gel contacts are sent together and their sequences overlap. The
    // 3.6 s below cover the longest of them, the stethoscope's 3.55 s.
    pillOnMouth();
    send("StethoScopeTriggerEnter", belly);
    send("TubeGelTriggerEnter", belly);
    runFor(3.6);
    send("UltraSonoTriggerEnter", belly);
    send("BackButtonMouseDown");  // no build list: nothing to load, no crash
    runFor(11.3);
    EXPECT_TRUE(roomLevel->completed);
    EXPECT_EQ(logCount("ClinicSceneManager on \"ClinicSceneManager\": no MoveClinicItems in the scene, so no next "
                       "tool becomes usable; add the tool queue to the room"),
              1);
    EXPECT_EQ(logCount("ClinicSceneManager on \"ClinicSceneManager\": no SoundManager in the scene, so the room "
                       "plays silent"),
              1);
}

TEST_F(ClinicSceneManagerTest, BackButtonLeadsToTheRoomSelection) {
    // The scenes are registered before the room opens. The room itself loads as "Clinic", a name
    // not in this list, so `sceneAfterLeaving` can tell by name when it has gone.
    buildList({"Startup", "RoomSelection", "HomeScene", "ClinicScene"});
    open();
    send("BackButtonMouseDown");
    // Checked before any frame runs, while the room and its sound hub are still there;
    // `sceneAfterLeaving` then runs the frames in which the scene changes.
    EXPECT_TRUE(playing(hub->ButtonSound));
    EXPECT_EQ(sceneAfterLeaving(), "RoomSelection");
}

}  // namespace
}  // namespace ovalune
