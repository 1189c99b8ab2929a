// GamePlayTest: level start (2D and 3D), the clock and time-out, the typed hint, completion,
// failure, the star table, pause and the navigation without a level selection manager.
#include "level/GamePlay.h"

#include "ads/AdsSequence.h"
#include "app/ScenarioInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/packages/AICharacter.h"
#include "engine/packages/HealthMotor.h"
#include "engine/packages/MovementInput.h"
#include "engine/ui/Text.h"
#include "screens/GlobalValue.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using LT = GamePlay::LevelType;

// Builds a small game scene in code, runs the level controller in it and checks the panels, clock,
// scores and settings as time passes. The helper play() writes the settings, loads the scene and
// fills the fixture's pointers, so it comes before any use of them; options such as withPos and
// introOffTime must be set before it. Tests then call the controller's methods and run the engine
// to just before and just after a delay, to pin the delay down. Score, level number, settings and
// time scale are shared outside the controller. A second fixture at the end loads the game's own
// content.
class GamePlayTest : public test::EngineHarness {
protected:
    GamePlay* g = nullptr;
    GameObject *mother = nullptr, *room2D = nullptr, *world = nullptr, *introCam = nullptr, *mainCam = nullptr;
    GameObject *pnlLevelUp = nullptr, *pnlFailed = nullptr, *pnlPause = nullptr, *pnlRate = nullptr;
    GameObject *pnlMain = nullptr, *pnlHint = nullptr, *winControls = nullptr, *winVideo = nullptr;
    GameObject *nativePnl = nullptr, *admobPnl = nullptr, *tutorial = nullptr, *music = nullptr;
    Text *txtTime = nullptr, *txtHint = nullptr, *txtLvlUp = nullptr, *txtLvlFail = nullptr;
    MovementInput* input = nullptr;
    bool withPos = true;
    float introOffTime = 0;  // intro camera of level 4 (0: none)

    GameObject& panel(const char* name, bool on) {
        GameObject& o = GameObject::create(name);
        o.setActive(on);
        return o;
    }

    /// Catalogue: 1 3D, 2 2D (instruction "Hi"), 3 3D, 4 3D.
    void play(int level, bool tutorialShown = true) {
        // Written before the scene loads, because the controller picks its level during the start.
        SettingsStore::current().setInt("CurrentLevel", level);
        // When not asked for, the key is left as it is and not cleared, so a test can store its
        // own value first, such as 0.
        if (tutorialShown) SettingsStore::current().setInt("Tutorial", 1);
        // The builder refills every scene pointer, so calling play() again in one test moves them
        // to the new scene's objects.
        loadBuilt("Game", [this] {
            world = &GameObject::create("3DScene");
            mother = &GameObject::create("Mother");
            // The mother and the 2D room begin switched off, so finding either one on proves that
            // the level start did it.
            mother->setActive(false);
            input = &mother->addComponent<MovementInput>();
            if (withPos) {
                GameObject& p = GameObject::create("Start");
                p.setTag("Pos");
                p.transform().setPosition({4, 0, -2});
            }
            room2D = &panel("Room", false);
            pnlLevelUp = &panel("pnlLevelUp", true);  // on, to show which starts hide it
            pnlFailed = &panel("pnlFailed", false);
            pnlPause = &panel("pnlPause", false);
            pnlRate = &panel("pnlLvlUpRate", false);
            pnlMain = &panel("pnlMain", true);
            pnlHint = &panel("pnlHint", true);
            winControls = &panel("WinControls", true);
            winVideo = &panel("WinWatchVideo", false);
            nativePnl = &panel("nativePnl", true);
            admobPnl = &panel("AdmobNativepnl", true);
            tutorial = &panel("Tutorial", false);
            mainCam = &panel("MainCam", true);
            introCam = &panel("IntroCam", false);
            music = &GameObject::create("Music");
            music->addComponent<AudioSource>();
            auto label = [](const char* n) { return &GameObject::create(n).addComponent<Text>(); };
            txtTime = label("time");
            txtHint = label("hint");
            txtLvlUp = label("lvlUp");
            txtLvlFail = label("lvlFail");

            GameObject& go = GameObject::create("GamePlay");
            GamePlay& c = go.addComponent<GamePlay>();
            // The catalogue counts from 0 and level numbers from 1, so index 1 is level 2 and
            // camera index 3 belongs to level 4.
            c.levels.assign(4, {});
            c.levels[1].lvlType = LT::_2d;
            c.levels[1].instruction = "Hi";
            c.levels[1]._2DScene = room2D;
            c.levelCam.assign(4, {});
            if (introOffTime > 0) c.levelCam[3] = {introCam, introOffTime};
            c.players = {mother};
            c._3DScene = world;
            c.pnlLevelUp = pnlLevelUp;
            c.pnlFailed = pnlFailed;
            c.pnlPause = pnlPause;
            c.pnlLvlUpRate = pnlRate;
            c.pnlMain = pnlMain;
            c.pnlHint = pnlHint;
            c.WinControls = winControls;
            c.WinWatchVideo = winVideo;
            c.nativePnl = nativePnl;
            c.AdmobNativepnl = admobPnl;
            c.tutorial = tutorial;
            c.mainCam = mainCam;
            c.txt_time = txtTime;
            c.txt_Hint = txtHint;
            c.txt_LvlUp = txtLvlUp;
            c.txt_LvlFail = txtLvlFail;
            g = &c;
        });
    }

    // Sets the clock through the controller's field reader, as loaded content would. The document
    // holds only "interval", and the tests go on using the controller's other fields afterwards.
    void setRemaining(float seconds) {
        Json j = {{"interval", seconds}};
        ReadContext ctx;
        JsonFieldReader r(j, ctx);
        g->fields(r);
    }
    bool moving() const { return input->horizontalInput.useInput && input->verticalInput.useInput; }
    // Holds the key for one frame and lets go for one, so the next call counts as a new press.
    void backKey() {
        InputSource::key(KeyCode::Escape, true);
        frames(1);
        InputSource::key(KeyCode::Escape, false);
        frames(1);
    }
};

TEST_F(GamePlayTest, ThreeDLevelPlacesTheMotherAndStartsTheClockAfterOneSecond) {
    // A leftover score, there to show that a 3D start sets it to 0 while the saved coins stay.
    GamePlay::_lvlScore = 77;
    GlobalValue::setSavedCoins(500);
    play(3);
    EXPECT_EQ(GamePlay::instance.get(), g);
    EXPECT_EQ(GamePlay::levelNo, 3);
    EXPECT_TRUE(mother->activeSelf());
    EXPECT_EQ(mother->transform().position(), glm::vec3(4, 0, -2));
    EXPECT_EQ(GamePlay::_lvlScore, 0);
    EXPECT_EQ(g->totalScore(), 500);
    EXPECT_FALSE(pnlLevelUp->activeSelf());
    EXPECT_FALSE(winControls->activeSelf());
    EXPECT_FALSE(nativePnl->activeSelf());
    EXPECT_TRUE(logged("Tutorial: 1"));
    // The starting time can differ from run to run, so it is checked against its range and later
    // checks are relative to it.
    float start = g->remainingTime();
    EXPECT_GE(start, 80.0f);
    EXPECT_LE(start, 180.0f);
    EXPECT_EQ(txtTime->text, GamePlay::clockText(start));

    runFor(0.9);
    EXPECT_TRUE(g->timeStop);
    EXPECT_FALSE(winControls->activeSelf());
    EXPECT_NEAR(g->remainingTime(), start, 0.05f);  // only the first display took a frame
    runFor(0.2);
    EXPECT_FALSE(g->timeStop);
    EXPECT_TRUE(winControls->activeSelf());
    EXPECT_TRUE(pnlMain->activeSelf());
    runFor(2);
    // 3.1 seconds have run since the start and the clock stood still for the first one, which
    // leaves 2.1 to take off.
    EXPECT_NEAR(g->remainingTime(), start - 2.1f, 0.1f);
}

TEST_F(GamePlayTest, TwoDLevelKeepsTheScoreHasNoClockAndTypesItsInstruction) {
    GamePlay::_lvlScore = 40;
    // Asks for no tutorial key, to show that a start on level 2 does not create one.
    play(2, false);
    EXPECT_EQ(GamePlay::_lvlScore, 40);
    EXPECT_FALSE(world->activeSelf());
    EXPECT_TRUE(room2D->activeSelf());
    EXPECT_TRUE(pnlLevelUp->activeSelf()) << "a 2D start leaves the end panels as the scene has them";
    EXPECT_FALSE(SettingsStore::current().hasKey("Tutorial"));
    // Typing began in the set-up, a frame before the first Start.
    EXPECT_EQ(txtHint->text, "H");
    runFor(0.1);
    EXPECT_EQ(txtHint->text, "Hi");
    GamePlay::Levels* lvl = g->currentLevel();
    ASSERT_NE(lvl, nullptr);
    runFor(5);
    EXPECT_EQ(txtTime->text, "");
    EXPECT_EQ(g->remainingTime(), 0.0f);
    // With no clock the remaining time stays 0, and that still counts as three stars.
    EXPECT_EQ(g->stars(), 3);
}

TEST_F(GamePlayTest, HintPanelSlidesOutAgainAfterTheTypedInstruction) {
    play(2);
    // The panel's state is read by writing the controller's fields out to JSON and picking
    // "isVisible" from them.
    auto visible = [&] {
        Json out;
        WriteContext w;
        JsonFieldWriter fw(out, w);
        g->fields(fw);
        return out["isVisible"].get<bool>();
    };
    EXPECT_TRUE(visible());
    // Typing began one frame (1/60 s) before this point; the toggle comes 1.2 s after it began.
    runFor(1.15);
    EXPECT_TRUE(visible());
    // About 1.17 seconds had passed since typing began; this takes it to about 1.27, past the
    // toggle at 1.2.
    runFor(0.1);
    EXPECT_FALSE(visible());
}

TEST_F(GamePlayTest, FirstLaunchShowsTheTutorialAndFreezesTheClockUntilItCloses) {
    play(1, false);
    EXPECT_FALSE(pnlMain->activeSelf());
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_TRUE(logged("Tutorial: 0"));
    float start = g->remainingTime();
    // Far longer than the usual one-second delay, so the clock is held by the open tutorial and
    // not by that delay.
    runFor(5);
    EXPECT_TRUE(g->timeStop);
    EXPECT_NEAR(g->remainingTime(), start, 0.05f);
    g->TutorialOff();
    EXPECT_EQ(SettingsStore::current().getInt("Tutorial"), 1);
    EXPECT_FALSE(tutorial->activeSelf());
    // Closing the tutorial begins the one-second delay anew before the clock runs and the main
    // panel shows.
    runFor(1.05);
    EXPECT_FALSE(g->timeStop);
    EXPECT_TRUE(pnlMain->activeSelf());
}

TEST_F(GamePlayTest, TutorialKeyAtZeroOnLevelThreeStartsNormally) {
    // The key is present but 0. On level 3 this must not bring up the tutorial, unlike the first
    // launch on level 1.
    SettingsStore::current().setInt("Tutorial", 0);
    play(3, false);
    EXPECT_FALSE(tutorial->activeSelf());
    runFor(1.1);
    EXPECT_FALSE(g->timeStop);
}

TEST_F(GamePlayTest, IntroCameraOfThreeSecondsThenControlsAtFour) {
    introOffTime = 3;
    play(4);
    EXPECT_TRUE(introCam->activeSelf());
    EXPECT_FALSE(mainCam->activeSelf());
    EXPECT_FALSE(pnlMain->activeSelf());
    // The steps add up to 2.95, 3.05, 3.95 and 4.05 seconds, one on each side of the camera's end
    // at 3 and of the controls at 4.
    runFor(2.95);
    EXPECT_TRUE(introCam->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(introCam->activeSelf());
    EXPECT_TRUE(mainCam->activeSelf());
    EXPECT_TRUE(pnlMain->activeSelf());
    EXPECT_FALSE(winControls->activeSelf());
    runFor(0.9);
    EXPECT_FALSE(winControls->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(winControls->activeSelf());
    EXPECT_FALSE(g->timeStop);
}

TEST_F(GamePlayTest, TimeOutOffersTheVideoAndAWatchedVideoGivesSixtySecondsAndMovement) {
    play(3);
    runFor(1.1);
    // Less than one frame of time, so the clock runs out at once and must stop at 0 instead of
    // going below it.
    setRemaining(0.01f);
    frames(3);
    EXPECT_EQ(txtTime->text, "00:00");
    EXPECT_EQ(g->remainingTime(), 0.0f);
    EXPECT_TRUE(winVideo->activeSelf());
    EXPECT_FALSE(moving());
    // A completion while the offer is up does nothing.
    g->startRoutine(g->ILevelUp(0));
    runFor(4);
    EXPECT_FALSE(pnlLevelUp->activeSelf());
    EXPECT_TRUE(winVideo->activeSelf());

    // The ad hub raises its rewarded-video-completed event; the controller subscribed on enable.
    auto subscribers = AdsSequence::onRewardedVideoAdCompletedEvent();
    // Exactly one subscriber is expected: the controller. The test then plays the ad hub's part by
    // calling it directly.
    ASSERT_EQ(subscribers->size(), 1u);
    for (const auto& cb : *subscribers) (*cb)();
    EXPECT_FALSE(winVideo->activeSelf());
    EXPECT_TRUE(pnlMain->activeSelf());
    EXPECT_TRUE(winControls->activeSelf());
    EXPECT_TRUE(moving());
    runFor(1);
    // The video gives 60 seconds and the clock goes on without a new delay, so one second later 59
    // are left.
    EXPECT_NEAR(g->remainingTime(), 59.0f, 0.05f);

    engine().addSceneBuilder("Other", [] { GameObject::create("Other"); });
    SceneManager::loadScene("Other");
    frames(2);
    // Leaving the scene must remove the subscription, or a later video would call into a destroyed
    // controller.
    EXPECT_TRUE(AdsSequence::onRewardedVideoAdCompletedEvent()->empty());
}

TEST_F(GamePlayTest, VideoRefusedFailsTheLevelWithTenToNineteenCoins) {
    GlobalValue::setSavedCoins(100);
    play(3);
    runFor(1.1);
    g->ifVideoNotWatched();
    // The failed panel comes two seconds after the refusal, so 1.9 is still too early and 2.05 is
    // late enough.
    runFor(1.9);
    EXPECT_FALSE(pnlFailed->activeSelf());
    EXPECT_FALSE(pnlMain->activeSelf());
    runFor(0.15);
    ASSERT_TRUE(pnlFailed->activeSelf());
    EXPECT_TRUE(nativePnl->activeSelf());
    EXPECT_TRUE(logged("Level Fail"));
    int coins = GamePlay::_lvlScore;
    EXPECT_GE(coins, 10);
    EXPECT_LE(coins, 19);
    EXPECT_EQ(txtLvlFail->text, std::to_string(coins));
    EXPECT_EQ(GlobalValue::SavedCoins(), 100 + coins);
    // A failed level cannot be completed afterwards.
    g->startRoutine(g->ILevelUp(0));
    // Longer than a completion needs, so the missing panel means it was refused and not merely
    // still on its way.
    runFor(4);
    EXPECT_FALSE(pnlLevelUp->activeSelf());
}

TEST_F(GamePlayTest, CompletingLevelTwoAwardsCoinsAndShowsThePanelsAfterThreeAndAHalfSeconds) {
    GlobalValue::setSavedCoins(1000);
    GamePlay::_lvlScore = 0;
    play(2);
    // The scene is built with this panel on and a 2D start leaves it so; it has to be off for its
    // later appearance to mean anything.
    pnlLevelUp->setActive(false);
    music->getComponent<AudioSource>()->Play();
    g->startRoutine(g->ILevelUp(0.5f));
    // The argument of 0.5 is waited out before the usual 3.5 seconds, so the panel is due at 4.0,
    // between the checks at 3.95 and 4.05.
    runFor(3.95);
    EXPECT_FALSE(pnlLevelUp->activeSelf());
    EXPECT_FALSE(pnlMain->activeSelf());
    EXPECT_FALSE(music->getComponent<AudioSource>()->isPlaying());
    runFor(0.1);
    ASSERT_TRUE(pnlLevelUp->activeSelf());
    EXPECT_TRUE(admobPnl->activeSelf());
    int coins = GamePlay::_lvlScore;
    EXPECT_GE(coins, 150);
    EXPECT_LE(coins, 199);
    EXPECT_EQ(txtLvlUp->text, std::to_string(coins));
    EXPECT_EQ(GlobalValue::SavedCoins(), 1000 + coins);
    EXPECT_TRUE(g->timeStop);
}

TEST_F(GamePlayTest, TwoTwoDLevelsInARowShowTheRunningScoreButCreditEachAwardOnce) {
    GlobalValue::setSavedCoins(0);
    GamePlay::_lvlScore = 0;
    int shown[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        play(2);
        pnlLevelUp->setActive(false);
        g->startRoutine(g->ILevelUp(0));
        runFor(3.6);
        ASSERT_TRUE(pnlLevelUp->activeSelf());
        shown[run] = std::stoi(txtLvlUp->text);
    }
    int second = shown[1] - shown[0];
    EXPECT_GE(shown[0], 150);
    EXPECT_GE(second, 150) << "the second level's shown score includes the first one's";
    EXPECT_LE(second, 199);
    // A 2D start keeps the level score, so awards of 160 and 170 show as 160 and then 330. The
    // saved coins must also be 330; adding each shown score would give 490.
    EXPECT_EQ(GlobalValue::SavedCoins(), shown[1]) << "each award reaches the saved coins once";
}

TEST_F(GamePlayTest, CompletingWithoutAMusicObjectStillCompletes) {
    play(2);
    pnlLevelUp->setActive(false);
    destroyImmediate(*music);
    g->startRoutine(g->ILevelUp(0));
    runFor(3.6);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
    EXPECT_TRUE(logged("No \"Music\" object with an audio source: completing without stopping the music"));
}

TEST_F(GamePlayTest, CompletingLevelThreeAsksForARatingFirst) {
    play(3);
    runFor(1.1);
    g->startRoutine(g->ILevelUp(0));
    runFor(3.6);
    EXPECT_TRUE(pnlRate->activeSelf());
    EXPECT_FALSE(pnlLevelUp->activeSelf());
    // No coins are awarded while the rating panel waits for an answer; the award comes with the
    // level-up panel.
    EXPECT_EQ(GamePlay::_lvlScore, 0);
    EXPECT_FALSE(moving()) << "completion stops the mother";
    g->CancelRate();
    EXPECT_FALSE(pnlRate->activeSelf());
    // Once the rating is declined the level-up panel follows after half a second, between the
    // checks at 0.45 and 0.55.
    runFor(0.45);
    EXPECT_FALSE(pnlLevelUp->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(pnlLevelUp->activeSelf());
    EXPECT_TRUE(logged("Level Up"));
    EXPECT_GE(GamePlay::_lvlScore, 150);
    EXPECT_EQ(txtLvlUp->text, std::to_string(GamePlay::_lvlScore));
    // A completed level cannot fail afterwards.
    g->startRoutine(g->ILevelFailed());
    runFor(3);
    EXPECT_FALSE(pnlFailed->activeSelf());
}

TEST_F(GamePlayTest, StarsFollowTheRemainingTime) {
    // On level 3, 120 seconds left gives two stars and 90 gives one, while the edges 75, 100 and
    // 130 give three, as do 60, 140 and 0. Levels 1 and 2 give three at times that cost stars on
    // level 3.
    struct Case {
        int level;
        float left;
        int stars;
    } cases[] = {{3, 120, 2}, {3, 90, 1}, {3, 140, 3}, {3, 60, 3}, {3, 100, 3}, {3, 130, 3},
                 {3, 75, 3},  {3, 0, 3},  {1, 120, 3}, {2, 90, 3}, {4, 100.5f, 2}, {4, 75.5f, 1}};
    play(3);
    for (const Case& c : cases) {
        // Only the level number and the clock are changed, with no reload or frame in between,
        // because stars() works from these two.
        GamePlay::levelNo = c.level;
        setRemaining(c.left);
        EXPECT_EQ(g->stars(), c.stars) << "level " << c.level << ", " << c.left << " s left";
    }
}

TEST_F(GamePlayTest, PauseSlowsTimeAfterOneSecondAndResumeCancelsAPendingSlowDown) {
    play(3);
    runFor(1.1);
    g->Pause();
    EXPECT_TRUE(g->timeStop);
    EXPECT_TRUE(pnlPause->activeSelf());
    EXPECT_FALSE(pnlMain->activeSelf());
    runFor(0.5);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    g->Resume();  // before the slow-down
    // This runs past the moment when the first pause would have slowed time, so a slow-down that
    // was not cancelled would show.
    runFor(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(g->timeStop);
    EXPECT_FALSE(pnlPause->activeSelf());
    EXPECT_TRUE(winControls->activeSelf());
    EXPECT_FALSE(admobPnl->activeSelf());

    g->Pause();
    runFor(1.05);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00099f);
    g->Resume();
    // Checked without running a frame: the scale must be back as soon as Resume returns.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GamePlayTest, ResumeBringsTheJoystickBackOnlyInA3DLevel) {
    struct Case {
        int level;
        bool controls;
    } cases[] = {{3, true}, {2, false}};
    for (const Case& c : cases) {
        play(c.level);
        runFor(1.1);
        g->Pause();
        // Long enough for the slow-down to take effect, so Resume has to undo it before the next
        // case loads its level.
        runFor(1.1);
        g->Resume();
        EXPECT_TRUE(pnlMain->activeSelf()) << "level " << c.level;
        EXPECT_EQ(winControls->activeSelf(), c.controls) << "level " << c.level;
    }
}

TEST_F(GamePlayTest, EscapePausesAndResumesWhereThePauseButtonIs) {
    play(3);
    runFor(1.1);
    backKey();
    EXPECT_TRUE(pnlPause->activeSelf());
    EXPECT_TRUE(g->timeStop);
    runFor(1.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00099f);
    // The key must still work while time is almost standing still, or the player could not leave
    // the pause this way.
    backKey();
    EXPECT_FALSE(pnlPause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(g->timeStop);
    EXPECT_TRUE(winControls->activeSelf());

    // Over the time-out offer the pause button is out of reach, and so is pausing.
    setRemaining(0.01f);
    frames(3);
    ASSERT_TRUE(winVideo->activeSelf());
    backKey();
    EXPECT_FALSE(pnlPause->activeSelf());
}

TEST_F(GamePlayTest, ClockShowsMinutesAndRoundedSeconds) {
    struct Case {
        float t;
        const char* shown;
    } cases[] = {{125.4f, "02:05"}, {180, "03:00"}, {80.5f, "01:20"}, {81.5f, "01:22"}, {119.7f, "02:00"}, {0.3f, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(GamePlay::clockText(c.t), c.shown) << c.t;
}

TEST_F(GamePlayTest, OutOfRangeLevelPlaysLevelOneAndMissingStartSpotUsesTheOrigin) {
    withPos = false;
    play(27);
    // The level number itself is corrected, not just the level that is played.
    EXPECT_EQ(GamePlay::levelNo, 1);
    EXPECT_TRUE(logged("Level 27 is not in the catalogue of 4 levels: playing level 1"));
    EXPECT_TRUE(logged("No object tagged \"Pos\": the mother starts at the scene origin"));
    EXPECT_EQ(mother->transform().position(), glm::vec3(0.0f));
}

TEST_F(GamePlayTest, NextLevelWithoutALevelSelectionManagerStillGoesBack) {
    // The selection scene is built without a manager, so there is nothing to record the stars
    // with, yet the change of scene must go through.
    engine().addSceneBuilder("LevelSelection", [] { GameObject::create("Selection"); });
    play(3);
    g->NextLevel();
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "LevelSelection");
    EXPECT_TRUE(logged("No level selection manager: the stars of level 3 are not recorded"));
}

TEST_F(GamePlayTest, CharacterHooksScoreEnemiesAndFailTheLevelWhenTheMotherDies) {
    play(3);
    runFor(1.1);
    GameObject& enemy = GameObject::create("Enemy");
    enemy.addComponent<AICharacter>().takeDamage(1000);
    EXPECT_TRUE(logged("Enemy Died xD"));
    // The damage is enough to kill, and the death alone brings 50 points and one counted enemy.
    EXPECT_EQ(GamePlay::_lvlScore, 50);
    EXPECT_EQ(GamePlay::_countEnemies, 1);

    mother->addComponent<HealthMotor>().takeDamage(1000);
    EXPECT_TRUE(logged("Player just died"));
    runFor(2.1);
    EXPECT_TRUE(pnlFailed->activeSelf());
    // The failure award of 10 to 19 is added to the enemy's 50, which gives 60 to 69.
    EXPECT_GE(GamePlay::_lvlScore, 60);
    EXPECT_LE(GamePlay::_lvlScore, 69);
}

// ---------------------------------------------------------------- the game scene's panels

class GameScenePanels : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }
};

TEST_F(GameScenePanels, NoThanksClosesTheOfferSoTheFailedPanelTakesTheTaps) {
    SettingsStore::current().setInt("Tutorial", 1);
    SettingsStore::current().setInt("CurrentLevel", 3);
    loadAndStart("Game");
    GamePlay* g = GamePlay::instance.get();
    ASSERT_NE(g, nullptr);
    runFor(1.1);
    // Lets the clock run out by the same route as setRemaining(), which belongs to the other
    // fixture.
    Json j = {{"interval", 0.01f}};
    ReadContext ctx;
    JsonFieldReader r(j, ctx);
    g->fields(r);
    frames(3);
    ASSERT_TRUE(g->WinWatchVideo->activeSelf());

    // Taps here name an object by its path, and the callback lets the input advance the game one
    // frame at a time.
    ScenarioInput input([this] { frames(1); }, kDt);
    std::string error;
    ASSERT_TRUE(input.tap("/Canvas/WinWatchVideo/btnNoThanks", error)) << error;
    // The offer must be gone before the failed panel appears. If it stayed, it could take the tap
    // on btnHome, and the main menu would not load.
    EXPECT_FALSE(g->WinWatchVideo->activeSelf());
    runFor(2.1);
    ASSERT_TRUE(g->pnlFailed->activeSelf());
    ASSERT_TRUE(input.tap("/Canvas/pnlFailed/btnHome", error)) << error;
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace ovalune
