// GamePlay: level set-up, the clock and hint panel, completion, failure, pause and navigation.
#include "level/GamePlay.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ads/AdmobNativeAd.h"
#include "ads/AdsSequence.h"
#include "ads/FbNativeAd.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/SoundEffectPlayer.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "engine/packages/VirtualJoystick.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/GlobalValue.h"
#include "screens/NewLevelManager.h"
#include "screens/StoreLinks.h"

namespace ovalune {

// Runs one play of a level from scene load to the change of scene. Awake picks the catalogue entry
// and shows its objects; Start, for a 3D level, resets score and clock and leads, through the
// tutorial if it is due, to StartLevel, which releases the clock and controls. Update then counts
// `interval` down while `timeStop` is false, and a run-out opens the video offer. ILevelUp and
// ILevelFailed end the level, each giving way to an outcome already on screen, and bank coins
// through award(). The score counters are static and outlive the scene, so they must change
// together.
OVALUNE_REGISTER_COMPONENT(GamePlay)

Ref<GamePlay> GamePlay::instance;
int GamePlay::levelNo = 1;
int GamePlay::_lvlScore = 0;
int GamePlay::_countEnemies = 0;
int GamePlay::_lvlScoreSaved = 0;

namespace {

/// `total` + `more`, held at the ends of int: a player with nearly every coin there is keeps
/// them all instead of wrapping into debt.
int addCoins(int total, long long more) {
    // `more` is long long, so the sum is formed in that type and cannot overflow before the clamp:
    // 2,147,483,600 + 100 gives 2,147,483,647.
    return static_cast<int>(std::clamp<long long>(total + more, INT_MIN, INT_MAX));
}

// An empty or dead reference is skipped, so a scene that lacks a panel still runs. The callers
// depend on this and do not test their references first.
void setOn(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
// Reads the object's own active flag, and a missing object counts as off. The outcome guards and
// backKey() use panels as state through this, so hiding a panel also changes what those methods
// decide.
bool isOn(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o && o->activeSelf();
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* label = t.get()) label->text = s;
}

// Close to zero but not zero: one second of scaled time lasts about 1,010 real seconds (1 /
// 0.00099).
constexpr float kPausedTimeScale = 0.00099f;

}  // namespace

// ---------------------------------------------------------------- records

void GamePlay::LevelData::fields(Fields& f) {
    f("item", item);
    f("IkPosLeft", IkPosLeft);
    f("IkPosRight", IkPosRight);
    f("pickUpItems", pickUpItems);
    f("putDownPrefab", putDownPrefab);
    f("levelUpCam", levelUpCam);
    f("levelUpParticle", levelUpParticle);
    f("itemEquipped", itemEquipped);
    f("equipedItemNewPos", equipedItemNewPos);
    f("lookAtObjLvlEnd", lookAtObjLvlEnd);
    f("lookAtObj", lookAtObj);
    f("activeObjs", activeObjs);
    f("inActivesObjs", inActivesObjs);
}

void GamePlay::Levels::fields(Fields& f) {
    f("name", name);
    f("lvlType", lvlType);
    f("_3DlvlThing", _3DlvlThing);
    f("_2DlvlThing", _2DlvlThing);
    f("_2DScene", _2DScene);
    f("item", item);
    f("instruction", instruction);
    f("levelData", levelData);
}

void GamePlay::CamSwitch::fields(Fields& f) {
    f("Cam", Cam);
    f("OffTime", OffTime);
}

// ---------------------------------------------------------------- reflection

GamePlay::GamePlay() = default;
GamePlay::~GamePlay() = default;

// Binds each name to its member, private ones included. `pauseRoutine_` and `videoToken_` are left
// out because they are live handles that mean something only while this object runs.
void GamePlay::fields(Fields& f) {
    f("levels", levels);
    f("timeStop", timeStop);
    f("isVisible", isVisible);
    f("pId", pId);
    f("_bonusScore", _bonusScore);
    f("_totalScore", _totalScore);
    f("players", players);
    f("_3DScene", _3DScene);
    f("pnlLevelUp", pnlLevelUp);
    f("pnlFailed", pnlFailed);
    f("pnlPause", pnlPause);
    f("pnlLvlUpRate", pnlLvlUpRate);
    f("nativePnl", nativePnl);
    f("AdmobNativepnl", AdmobNativepnl);
    f("WinControls", WinControls);
    f("WinWatchVideo", WinWatchVideo);
    f("pnlMain", pnlMain);
    f("pnlHint", pnlHint);
    f("tutorial", tutorial);
    f("blackScreen", blackScreen);
    f("btnIns", btnIns);
    f("btnInsUp", btnInsUp);
    f("btnInsDown", btnInsDown);
    f("fpsWin", fpsWin);
    f("isShow", isShow);
    f("txt_totalScore", txt_totalScore);
    f("txt_LvlUp", txt_LvlUp);
    f("txt_LvlFail", txt_LvlFail);
    f("txt_Hint", txt_Hint);
    f("txt_time", txt_time);
    f("levelCam", levelCam);
    f("mainCam", mainCam);
    f("Message", Message);
    f("interval", interval);
    f("pos", pos);
}

void GamePlay::statics(Fields& f) {
    f("instance", instance);
    f("levelNo", levelNo);
    f("_lvlScore", _lvlScore);
    f("_countEnemies", _countEnemies);
    f("_lvlScoreSaved", _lvlScoreSaved);
}

// The strings are the names the methods are reached by, separate from the C++ identifiers:
// renaming a method must leave its string alone, or whatever refers to it by name loses it.
void GamePlay::operations(Operations<GamePlay>& o) {
    o.on("StartLevel", &GamePlay::StartLevel);
    o.on("TutorialOff", &GamePlay::TutorialOff);
    o.on("TimeCount", &GamePlay::TimeCount);
    o.on("JoyStickControl", &GamePlay::JoyStickControl);
    o.on("HintPanel", &GamePlay::HintPanel);
    o.on("Wait_String", &GamePlay::Wait_String);
    o.on("ChangeSprite", &GamePlay::ChangeSprite);
    o.on("iCamSwitchOff", &GamePlay::iCamSwitchOff);
    o.on("iCamSwitchOn", &GamePlay::iCamSwitchOn);
    o.on("ILevelUp", &GamePlay::ILevelUp);
    o.on("ILevelUpRate", &GamePlay::ILevelUpRate);
    o.on("ILevelFailed", &GamePlay::ILevelFailed);
    o.on("WatchVideo", &GamePlay::WatchVideo);
    o.on("ifVideoWatched", &GamePlay::ifVideoWatched);
    o.on("ifVideoNotWatched", &GamePlay::ifVideoNotWatched);
    o.on("CancelRate", &GamePlay::CancelRate);
    o.on("LvlUpRate", &GamePlay::LvlUpRate);
    o.on("Rate", &GamePlay::Rate);
    o.on("NextLevel", &GamePlay::NextLevel);
    o.on("Restart", &GamePlay::Restart);
    o.on("Home", &GamePlay::Home);
    o.on("Pause", &GamePlay::Pause);
    o.on("IPause", &GamePlay::IPause);
    o.on("Resume", &GamePlay::Resume);
    o.on("NativeDestroy", &GamePlay::NativeDestroy);
    o.on("PlaySound", &GamePlay::PlaySound);
}

// Level numbers start at 1, so level 1 is element 0. The result points into `levels` and goes
// stale if that vector is resized.
GamePlay::Levels* GamePlay::currentLevel() {
    if (levelNo < 1 || levelNo > static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(levelNo - 1)];
}

// ---------------------------------------------------------------- level start

void GamePlay::Awake() {
    instance = this;
    // A missing setting reads as 0, which the range check below turns into level 1 just like a
    // number past the end.
    levelNo = SettingsStore::current().getInt("CurrentLevel", 0);
    if (levelNo < 1 || levelNo > static_cast<int>(levels.size())) {
        // A damaged or stale setting must not index outside the catalogue.
        Log::write("Level " + std::to_string(levelNo) + " is not in the catalogue of " +
                   std::to_string(levels.size()) + " levels: playing level 1");
        levelNo = 1;
    }

    // The character controller's failure and enemy hooks reach the live controller.
    ThirdPersonHooks::levelFailed = []() -> Routine {
        // The hook captures nothing and looks the controller up when it is called, so it stays
        // valid after this object is gone and then yields an empty routine.
        GamePlay* g = GamePlay::instance.get();
        return g ? g->ILevelFailed() : Routine{};
    };
    ThirdPersonHooks::enemyDied = [](AICharacter&) {
        ++GamePlay::_countEnemies;
        // These 50 coins enter only the level score here. They reach the saved total with the next
        // award(), which banks the whole unbanked part.
        GamePlay::_lvlScore = addCoins(GamePlay::_lvlScore, 50);
    };

    // Every item goes off before the chosen one goes on, so the scene's saved state does not
    // matter and an item shared by two levels still ends up visible.
    for (Levels& l : levels) setOn(l.item, false);
    Levels* lvl = currentLevel();
    if (!lvl) return;  // an empty catalogue: nothing to set up
    setOn(lvl->item, true);

    if (lvl->lvlType == LevelType::_2d) {
        setOn(_3DScene, false);
        // Wait_String calls HintPanel() when its text is finished, so the call on the next line
        // opens a closed panel and the routine's own call closes it again. Without an instruction
        // the panel stays open.
        if (!lvl->instruction.empty()) startRoutine(Wait_String(lvl->instruction));
        HintPanel();
        setOn(lvl->_2DScene, true);
        return;
    }

    setOn(_3DScene, true);
    // An index outside `players` gives no mother, and the placement below is then skipped.
    GameObject* mother = pId >= 0 && pId < static_cast<int>(players.size()) ? players[static_cast<std::size_t>(pId)].get()
                                                                               : nullptr;
    if (mother) mother->setActive(true);
    GameObject* spot = GameObject::findWithTag("Pos");
    pos = spot ? &spot->transform() : nullptr;
    if (mother) {
        if (Transform* p = pos.get()) {
            mother->transform().setPosition(p->position());
            mother->transform().setRotation(p->rotation());
        } else {
            Log::write("No object tagged \"Pos\": the mother starts at the scene origin");
            mother->transform().setPosition(glm::vec3(0.0f));
            mother->transform().setRotation(glm::quat(1, 0, 0, 0));
        }
    }
    // The controls stay hidden until StartLevel has finished its waits.
    setOn(WinControls, false);
    setOn(nativePnl, false);
    setOn(AdmobNativepnl, false);
}

void GamePlay::Start() {
    // Time scale outlives a scene: Restart from the pause panel reloads without restoring it, so
    // the new level would crawl without this line.
    Time::setTimeScale(1);
    setOn(fpsWin, isShow);
    _totalScore = GlobalValue::SavedCoins();
    setText(txt_totalScore, std::to_string(_totalScore));
    // A 2D level stops here: it gets no clock, and its score carries on from the level before,
    // which award() allows for.
    if (is2D() || !currentLevel()) return;

    interval = Random::range(80.0f, 180.0f);
    // Puts the full time on the display at once, since `timeStop` keeps Update from drawing it
    // until StartLevel is done.
    TimeCount(interval);
    timeStop = true;
    _totalScore = GlobalValue::SavedCoins();
    _lvlScore = 0;
    // Must be cleared together with `_lvlScore`. If 220 were left here from the last level, a
    // first award of 170 would bank 170 - 220 and take 50 coins away.
    _lvlScoreSaved = 0;
    setOn(pnlLvlUpRate, false);
    setOn(pnlLevelUp, false);
    setOn(pnlFailed, false);
    setOn(pnlPause, false);

    int tutorialShown = SettingsStore::current().getInt("Tutorial", 0);
    Log::write("Tutorial: " + std::to_string(tutorialShown));
    // The first level waits behind the tutorial until TutorialOff() starts it; otherwise the level
    // starts right away.
    if (tutorialShown < 1 && levelNo == 1) {
        setOn(pnlMain, false);
        setOn(tutorial, true);
    } else {
        startRoutine(StartLevel(0));
    }
}

Routine GamePlay::StartLevel(float /*time*/) {
    std::size_t i = static_cast<std::size_t>(levelNo - 1);
    // The test of `levelNo` comes first because `i` wraps to a huge value when the level is 0. A
    // level without an intro camera skips straight to the one-second wait.
    if (levelNo >= 1 && levelCam.size() >= static_cast<std::size_t>(levelNo) && levelCam[i].Cam) {
        GameObject* cam = levelCam[i].Cam.get();
        float offTime = levelCam[i].OffTime;
        iCamSwitchOff(cam);
        // Runs alongside this routine with the same wait and brings the main camera back. It
        // passes false because the controls come on further down, a second after the camera
        // change.
        startRoutine(iCamSwitchOn(cam, offTime, false));
        co_await seconds(offTime);
    }
    co_await seconds(1);
    // Any 3D level that gets this far marks the tutorial as seen, not just the first one.
    SettingsStore::current().setInt("Tutorial", 1);
    setOn(tutorial, false);
    setOn(pnlMain, true);
    if (Levels* lvl = currentLevel(); lvl && !lvl->instruction.empty()) startRoutine(Wait_String(lvl->instruction));
    HintPanel();
    setOn(WinControls, true);
    // The clock starts last, so the intro camera and the waits cost the player no time.
    timeStop = false;
}

void GamePlay::TutorialOff() {
    setOn(tutorial, false);
    SettingsStore::current().setInt("Tutorial", 1);
    startRoutine(StartLevel(0));
}

void GamePlay::Update() {
    if (Input::getKeyDown(KeyCode::Escape)) backKey();
    // Once the count falls below zero, the other branch runs on the next frame and sets `interval`
    // to exactly 0. Neither branch matches 0, so the offer opens once and not on every frame.
    if (interval > 0 && !timeStop) {
        TimeCount(interval);
    } else if (interval < 0) {
        setText(txt_time, "00:00");
        interval = 0;
        setOn(WinWatchVideo, true);
        JoyStickControl();
    }
}

// Splits the time into whole minutes and rounded seconds. 119.6 gives 1 minute and 59.6, which
// rounds to 60 and is carried to "02:00"; 90.5 shows "01:30" because a half goes to the even
// number.
std::string GamePlay::clockText(float timer) {
    int minutes = static_cast<int>(std::floor(timer / 60.0f));
    int secs = static_cast<int>(std::nearbyint(std::fmod(timer, 60.0f)));  // halves to even
    // 59.6 s past a minute rounds up to a whole minute: carry it rather than show ":60".
    if (secs >= 60) {
        secs -= 60;
        ++minutes;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

// `timer` is a copy made before the subtraction, so the text shows the time at the start of the
// frame, and the last step below zero is never drawn as a negative time.
void GamePlay::TimeCount(float timer) {
    interval -= Time::deltaTime();
    setText(txt_time, clockText(timer));
}

// Switches both movement axes of the current player. Switching off also returns the joystick to
// rest, looked for under WinControls first and then in the whole scene; switching on leaves the
// stick alone.
void GamePlay::movementInputs(bool on) {
    GameObject* mother = pId >= 0 && pId < static_cast<int>(players.size()) ? players[static_cast<std::size_t>(pId)].get()
                                                                               : nullptr;
    if (mother) {
        if (MovementInput* in = mother->getComponentInChildren<MovementInput>(true)) {
            in->setHorizontalInput(on);
            in->setVerticalInput(on);
        }
    }
    if (!on) {
        VirtualJoystick* stick = nullptr;
        if (GameObject* controls = WinControls.get()) stick = controls->getComponentInChildren<VirtualJoystick>(true);
        if (!stick) stick = findObjectOfType<VirtualJoystick>();
        if (stick) stick->setRestPosition();
    }
}

void GamePlay::JoyStickControl() { movementInputs(false); }

// A toggle, not an open or close: the result depends on `isVisible`, so an extra call anywhere
// leaves the panel in the opposite state for later callers. The flag flips even when there is no
// animator. The button's picture follows a second later.
void GamePlay::HintPanel() {
    bool wasShown = isVisible;
    isVisible = !isVisible;
    Animator* anim = pnlHint ? pnlHint.get()->getComponent<Animator>() : nullptr;
    if (anim) anim->play(wasShown ? "HintPanelR" : "HintPanel");
    startRoutine(ChangeSprite(wasShown ? btnInsUp : btnInsDown));
}

// Types the hint at ten characters a second, then waits one second and toggles the panel: 20
// characters take about three seconds. The string is taken by value because the routine outlives
// the call, and a reference could dangle after the first wait.
Routine GamePlay::Wait_String(std::string s) {
    Message = std::move(s);
    setText(txt_Hint, "");
    std::size_t i = 0;
    while (i < Message.size()) {
        // One character at a time, keeping multi-byte characters whole.
        std::size_t n = 1;
        while (i + n < Message.size() && (static_cast<unsigned char>(Message[i + n]) & 0xC0) == 0x80) ++n;
        if (Text* t = txt_Hint.get()) t->text += Message.substr(i, n);
        i += n;
        co_await seconds(0.1f);
    }
    co_await seconds(1);
    HintPanel();
}

// Holding the sprite by value keeps it alive through the wait.
Routine GamePlay::ChangeSprite(std::shared_ptr<Sprite> sp) {
    co_await seconds(1);
    if (GameObject* b = btnIns.get())
        if (Image* img = b->getComponent<Image>()) img->sprite = sp;
}

void GamePlay::iCamSwitchOff(GameObject* camera) {
    setOn(mainCam, false);
    setOn(pnlMain, false);
    setOn(WinControls, false);
    if (camera) camera->setActive(true);
}

Routine GamePlay::iCamSwitchOn(GameObject* camera, float time, bool Controls) {
    // The camera may be destroyed during the wait. The reference is asked again afterwards, where
    // the raw pointer could dangle.
    Ref<GameObject> cam = camera;
    co_await seconds(time);
    if (GameObject* c = cam.get()) c->setActive(false);
    setOn(mainCam, true);
    setOn(pnlMain, true);
    if (Controls) setOn(WinControls, true);
}

// ---------------------------------------------------------------- outcome

void GamePlay::OnEnable() {
    // The callback holds a reference instead of `this`, so an advert that completes after the
    // controller is gone does nothing.
    Ref<GamePlay> self = this;
    videoToken_ = AdsSequence::addRewardedVideoAdCompleted([self] {
        if (GamePlay* g = self.get()) g->ifVideoWatched();
    });
}

void GamePlay::OnDisable() {
    // Clearing the token after removal makes a second disable harmless, and OnEnable can subscribe
    // afresh.
    if (videoToken_) AdsSequence::removeRewardedVideoAdCompleted(videoToken_);
    videoToken_.reset();
}

void GamePlay::OnDestroy() {
    // Another controller may already have taken over `instance` in its Awake; clearing it
    // unconditionally would cut that one off.
    if (instance.get() == this) instance = nullptr;
}

// Adds `coins` to the level score and banks what is not banked yet. With 1,000 saved and one enemy
// down (50), an award of 170 makes the score 220 and the total 1,220; a further award of 15 makes
// the score 235 and adds just 15.
void GamePlay::award(int coins) {
    // `_totalScore` mirrors the saved total: start from what is saved now, so a total changed
    // during the level (the market's pay-out spends every coin) is not undone by the award.
    _totalScore = GlobalValue::SavedCoins();
    _lvlScore = addCoins(_lvlScore, coins);
    // `_lvlScore` runs on through 2D levels and repeated awards: bank only the part of it that is
    // not in the saved total yet, so no coin is credited twice.
    _totalScore = addCoins(_totalScore, static_cast<long long>(_lvlScore) - _lvlScoreSaved);
    // Moves up only after the difference has been taken; set earlier, the difference would be zero
    // and nothing would be paid.
    _lvlScoreSaved = _lvlScore;
    GlobalValue::setSavedCoins(_totalScore);
    _totalScore = GlobalValue::SavedCoins();
}

void GamePlay::awardCompletion() {
    // Stars and coins go to disk together, when the level is won: the progress file first, then
    // the settings store at once rather than at the end of the frame. A crash keeps both or
    // neither, or, in the instant between the two writes, the stars alone.
    if (NewLevelManager* m = NewLevelManager::ins.get()) m->RecordLevel(stars());
    award(Random::range(150, 200));
    SettingsStore::current().save();
}

void GamePlay::stopMusic() {
    GameObject* music = GameObject::find("Music");
    AudioSource* source = music ? music->getComponent<AudioSource>() : nullptr;
    if (source)
        source->Stop();
    else
        Log::write("No \"Music\" object with an audio source: completing without stopping the music");
}

// Levels 1 and 2 give three stars whatever the clock says. Otherwise `interval` decides: 110
// seconds left give two, 80 give one. ILevelUp stops the clock before the award, so NextLevel
// later passes on the same count that was recorded with the coins.
int GamePlay::stars() const {
    if (levelNo == 1 || levelNo == 2) return 3;
    if (interval > 100 && interval < 130) return 2;
    if (interval > 75 && interval < 100) return 1;
    return 3;
}

// Nothing is granted here: ifVideoWatched() does that when the completion event subscribed to in
// OnEnable arrives.
void GamePlay::WatchVideo() {
    if (AdsSequence* hub = AdsSequence::instance)
        hub->ShowRewardedAds(3);
    else
        Log::write("No ad hub: no rewarded video to show");
}

// Undoes the time-out: Update left `interval` at 0 with movement off, so the clock needs a
// positive value and the player needs the inputs back.
void GamePlay::ifVideoWatched() {
    setOn(WinWatchVideo, false);
    setOn(pnlMain, true);
    setOn(WinControls, true);
    interval = 60;
    timeStop = false;
    // The player is back in the level and expects to walk again.
    movementInputs(true);
}

void GamePlay::ifVideoNotWatched() { startRoutine(ILevelFailed()); }

Routine GamePlay::ILevelUp(float time) {
    // May run on the caller's component; it ends if this controller goes first.
    co_await seconds(time);
    // If the level failed or ran out of time during the wait, that outcome stands and no
    // completion coins are paid.
    if (isOn(pnlFailed) || isOn(WinWatchVideo)) co_return;
    if (!is2D()) JoyStickControl();
    if (Levels* lvl = currentLevel()) setOn(lvl->levelData.levelUpParticle, true);
    co_await seconds(1.5f);
    timeStop = true;
    setOn(pnlMain, false);
    setOn(pnlHint, false);
    setOn(WinControls, false);
    stopMusic();
    SoundEffectPlayer::PlaySound("LevelUp");
    co_await seconds(2);
    // Levels 3, 5, 7 and so on show the rating panel first. Their award is not paid here; it waits
    // for CancelRate() or LvlUpRate(), which both go on to ILevelUpRate(). Level 4 is paid
    // straight away below.
    if (levelNo % 2 == 1 && levelNo != 1) {
        setOn(pnlLvlUpRate, true);
        co_return;
    }
    awardCompletion();
    setText(txt_LvlUp, std::to_string(_lvlScore));
    setOn(pnlLevelUp, true);
    setOn(AdmobNativepnl, true);
}

Routine GamePlay::ILevelUpRate() {
    co_await seconds(0.5f);
    awardCompletion();
    Log::write("Level Up");
    setText(txt_LvlUp, std::to_string(addCoins(_lvlScore, _bonusScore)));
    setOn(pnlLevelUp, true);
}

Routine GamePlay::ILevelFailed() {
    // Runs on the health motor's component too; it ends if this controller goes first.
    co_await seconds(0.5f);
    // The counterpart of the guard in ILevelUp: a completion panel already on screen wins over a
    // late failure.
    if (isOn(pnlLevelUp)) co_return;
    JoyStickControl();
    setOn(pnlMain, false);
    setOn(WinControls, false);
    setOn(pnlHint, false);
    SoundEffectPlayer::PlaySound("LevelFail");
    co_await seconds(1.5f);
    // A failed level pays a little too, and this also banks coins earned from enemies during the
    // level.
    award(Random::range(10, 20));
    Log::write("Level Fail");
    setText(txt_LvlFail, std::to_string(_lvlScore));
    setOn(pnlFailed, true);
    setOn(nativePnl, true);
}

void GamePlay::CancelRate() {
    setOn(pnlLvlUpRate, false);
    startRoutine(ILevelUpRate());
}

void GamePlay::LvlUpRate() {
    Rate();
    setOn(pnlLvlUpRate, false);
    startRoutine(ILevelUpRate());
}

void GamePlay::Rate() {
    PlaySound();
    Application::openURL(StoreLinks::ratePage());
}

// ---------------------------------------------------------------- navigation

void GamePlay::NextLevel() {
    PlaySound();
    MarkLevelCompleted();
    NativeDestroy();
}

// The level selection opens whether or not a manager took the stars, so a missing manager does not
// trap the player here.
void GamePlay::MarkLevelCompleted() {
    if (NewLevelManager* m = NewLevelManager::ins.get())
        m->LevelCompleted(stars());
    else
        Log::write("No level selection manager: the stars of level " + std::to_string(levelNo) + " are not recorded");
    SceneManager::loadScene("LevelSelection");
}

void GamePlay::Restart() {
    PlaySound();
    SceneManager::loadScene(SceneManager::activeSceneName());
    NativeDestroy();
}

void GamePlay::Home() {
    PlaySound();
    SceneManager::loadScene("MainMenu");
    NativeDestroy();
}

void GamePlay::Pause() {
    PlaySound();
    timeStop = true;
    setOn(pnlMain, false);
    setOn(WinControls, false);
    setOn(pnlHint, false);
    // The handle is kept so that Resume() can cancel the slow-down if the player returns within
    // its one-second wait.
    pauseRoutine_ = startRoutine(IPause());
    setOn(pnlPause, true);
    setOn(AdmobNativepnl, true);
}

// Pause() has already stopped the level clock, so the second before the slow-down costs no level
// time.
Routine GamePlay::IPause() {
    co_await seconds(1);
    Time::setTimeScale(kPausedTimeScale);
}

void GamePlay::Resume() {
    PlaySound();
    Time::setTimeScale(1);
    // A slow-down still waiting would freeze the game that just resumed.
    if (pauseRoutine_) stopRoutine(pauseRoutine_);
    pauseRoutine_ = {};
    timeStop = false;
    setOn(pnlPause, false);
    setOn(pnlHint, true);
    setOn(pnlMain, true);
    // The joystick and action button belong to the 3D house; over a 2D room they only hide it.
    if (!is2D()) setOn(WinControls, true);
    NativeDestroy();
}

void GamePlay::backKey() {
    // This test must come first: pausing hides `pnlMain`, so the HUD check below would return
    // before a paused game could resume.
    if (isOn(pnlPause)) {
        Resume();
        return;
    }
    // The back key pauses where the pause button can be pressed: the HUD is up and nothing
    // (an outcome panel, the time-out offer, the tutorial, a chore's black screen) lies over it.
    if (!isOn(pnlMain)) return;
    for (const Ref<GameObject>* over : {&pnlLevelUp, &pnlFailed, &pnlLvlUpRate, &WinWatchVideo, &tutorial, &blackScreen})
        if (isOn(*over)) return;
    Pause();
}

// Shared by Resume and the ways out of the level. Each panel's state is read before it is hidden,
// so a second call finds it off and does not release the advert twice.
void GamePlay::NativeDestroy() {
    // A panel that never showed has no component awake and nothing to release.
    if (isOn(nativePnl)) {
        setOn(nativePnl, false);
        if (FbNativeAd* fb = FbNativeAd::ins.get()) fb->OnDestroy();
    }
    if (isOn(AdmobNativepnl)) {
        setOn(AdmobNativepnl, false);
        if (AdmobNativeAd* admob = AdmobNativeAd::Instance.get()) admob->destroy();
    }
}

void GamePlay::PlaySound() { SoundEffectPlayer::PlaySound("ButtonSound"); }

}  // namespace ovalune
