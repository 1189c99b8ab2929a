// ClinicSceneManager: the check-up sequences on the tool queue, the gel rubbing and the ultrasound.
#include "care/ClinicSceneManager.h"

#include <array>
#include <string>

#include "audio/SoundManager.h"
#include "care/CareLevel.h"
#include "care/CareRoom.h"
#include "care/MoveClinicItems.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"

namespace ovalune {

// Runs the clinic check-up as a chain of tool messages and timed routines. Pressing a tool lights
// a glow and shows its hint, and its trigger on the right body collider starts a routine that
// plays the treatment with waits in between. The mask, blood pressure, pill, stethoscope and gel
// routines end by advancing the tool queue, while the ultrasound ends the room with the level-up.
// The sequences share the mother's face, and many of their reactions depend on its being normal at
// that moment. Start has to record the tools' homes before a routine puts one away.
OVALUNE_REGISTER_COMPONENT(ClinicSceneManager)

namespace {

using Look = MotherFace::Look;
using care::clearHint;
using care::enableAnimator;
using care::localPositionOf;
using care::putAway;
using care::setOn;
using care::showHint;
using care::stop;
using care::toolHeld;
using care::toolLetGo;

/// The blood-pressure monitor's readings, one every kReadingTime s; the last one stays.
constexpr std::array<int, 9> kReadings{40, 80, 60, 35, 61, 50, 80, 84, 90};
// Nine readings at 0.5 s take 4.5 s, which must stay under the 5.2 s that MakeBPCheck waits before
// it stops the monitor's animation.
constexpr float kReadingTime = 0.5f;

}  // namespace

ClinicSceneManager::ClinicSceneManager() = default;
ClinicSceneManager::~ClinicSceneManager() = default;

// ---------------------------------------------------------------- reflection

void ClinicSceneManager::fields(Fields& f) {
    f("Chair", Chair);
    f("OxygenMaskInMouth", OxygenMaskInMouth);
    f("OxygenMaskInCylinder", OxygenMaskInCylinder);
    f("BPCheckerInTable", BPCheckerInTable);
    f("BPCheckSystem", BPCheckSystem);
    f("BPText", BPText);
    f("MedicinePill", MedicinePill);
    f("StethoInTable", StethoInTable);
    f("StethoCheckUpSystem", StethoCheckUpSystem);
    f("TubeGel", TubeGel);
    f("GelInsideTube", GelInsideTube);
    f("UltraSonoSmallWire", UltraSonoSmallWire);
    f("UltraSonoLongWire", UltraSonoLongWire);
    f("UltraSonoSystem", UltraSonoSystem);
    f("UltraSonoIndicator", UltraSonoIndicator);
    f("CongratsBabyPanel", CongratsBabyPanel);
    f("MomParent", MomParent);
    f("TutorialGlowInMouth", TutorialGlowInMouth);
    f("TutorialGlowInBelly", TutorialGlowInBelly);
    f("TutorialGlowInHand", TutorialGlowInHand);
    f("FaceExpressionObj", FaceExpressionObj);
    f("LipsExpressionObj", LipsExpressionObj);
    f("NormalFace", NormalFace);
    f("BigSmileyFace", BigSmileyFace);
    f("DrinkFace", DrinkFace);
    f("OddFace", OddFace);
    f("NormalSmileyFace", NormalSmileyFace);
    f("NormalLips", NormalLips);
    f("BigSmileyLips", BigSmileyLips);
    f("DrinkLips", DrinkLips);
    f("OddLips", OddLips);
    f("NormalSmileyLips", NormalSmileyLips);
    f("HandIconGelRub", HandIconGelRub);
    f("Tutorial", Tutorial);
    f("OxygenMaskTutorial", OxygenMaskTutorial);
    f("BPCheckTutorial", BPCheckTutorial);
    f("MedicinePillTutorial", MedicinePillTutorial);
    f("StethoTutorial", StethoTutorial);
    f("TubeGelTutorial", TubeGelTutorial);
    f("UltraSonotutorial", UltraSonotutorial);
    // Start overwrites these five positions with where the tools stand at that moment, so values
    // set through the fields before then do not last.
    f("OxyMaskCylinInitPos", OxyMaskCylinInitPos);
    f("BPTableInitPos", BPTableInitPos);
    f("MedicinePillInitPos", MedicinePillInitPos);
    f("StethoTableInitPos", StethoTableInitPos);
    f("TubeGelInitPos", TubeGelInitPos);
    f("canPlayLough", canPlayLough);
    // The two report flags are listed under keys without the trailing underscore of their members.
    f("reportedNoSound", reportedNoSound_);
    f("reportedNoQueue", reportedNoQueue_);
}

void ClinicSceneManager::messages(Messages<ClinicSceneManager>& m) {
    using C = ClinicSceneManager;
    // The tools reach the handlers through these strings, so renaming one here without its sender
    // cuts the connection.
    m.on("ChairMouseDown", &C::ChairMouseDown);
    m.on("OxygenMaskMouseDown", &C::OxygenMaskMouseDown);
    m.on("OxygenMaskMouseUp", &C::OxygenMaskMouseUp);
    m.on("OxygenMaskTriggerEnter", &C::OxygenMaskTriggerEnter);
    m.on("BPCheckMouseDown", &C::BPCheckMouseDown);
    m.on("BPCheckMouseUp", &C::BPCheckMouseUp);
    m.on("BPCheckTriggerEnter", &C::BPCheckTriggerEnter);
    m.on("MedicinePillMouseDown", &C::MedicinePillMouseDown);
    m.on("MedicinePillMouseUp", &C::MedicinePillMouseUp);
    m.on("MedicinePillTriggerEnter", &C::MedicinePillTriggerEnter);
    m.on("StethoScopeMouseDown", &C::StethoScopeMouseDown);
    m.on("StethoScopeMouseUp", &C::StethoScopeMouseUp);
    m.on("StethoScopeTriggerEnter", &C::StethoScopeTriggerEnter);
    m.on("TubeGelMouseDown", &C::TubeGelMouseDown);
    m.on("TubeGelMouseUp", &C::TubeGelMouseUp);
    m.on("TubeGelTriggerEnter", &C::TubeGelTriggerEnter);
    m.on("BellyColliderForFaceExpressionMouseDown", &C::BellyColliderForFaceExpressionMouseDown);
    m.on("BellyColliderForFaceExpressionMouseDrag", &C::BellyColliderForFaceExpressionMouseDrag);
    m.on("UltraSonoMouseDown", &C::UltraSonoMouseDown);
    m.on("UltraSonoMouseUp", &C::UltraSonoMouseUp);
    m.on("UltraSonoTriggerEnter", &C::UltraSonoTriggerEnter);
    m.on("BackButtonMouseDown", &C::BackButtonMouseDown);
}

void ClinicSceneManager::operations(Operations<ClinicSceneManager>& o) {
    using C = ClinicSceneManager;
    // Of the routines listed here, this is the one that takes an argument: the seconds to wait
    // before the face returns to normal.
    o.on("MakeNormalFace", &C::MakeNormalFace);
    o.on("MakeChairVibrateOff", &C::MakeChairVibrateOff);
    o.on("MakeOxygenMaskActive", &C::MakeOxygenMaskActive);
    o.on("MakeBPCheck", &C::MakeBPCheck);
    o.on("ShowBPIndicator", &C::ShowBPIndicator);
    o.on("MakeMedicinePillEat", &C::MakeMedicinePillEat);
    o.on("MakeStethoHeartCheckupOn", &C::MakeStethoHeartCheckupOn);
    o.on("MakeGelTubeActive", &C::MakeGelTubeActive);
    o.on("MakeUltraSonoSystemOn", &C::MakeUltraSonoSystemOn);
}

// ---------------------------------------------------------------- the queue and the sound hub

void ClinicSceneManager::advanceQueue() {
    // Five treatments call this as their last step, so the next tool comes up only after the
    // current one has played out.
    if (MoveClinicItems* queue = MoveClinicItems::instance.get()) {
        queue->MoveItems();
        return;
    }
    // The flag keeps a room without a queue to one log line, although each treatment asks again.
    if (reportedNoQueue_) return;
    reportedNoQueue_ = true;
    Log::write("ClinicSceneManager on \"" + name() +
               "\": no MoveClinicItems in the scene, so no next tool becomes usable; add the tool queue to the room");
}

// Routines call this again after each wait instead of keeping the pointer, so a hub that went away
// in the meantime is not touched.
SoundManager* ClinicSceneManager::sound() { return care::soundHub(*this, reportedNoSound_); }

// ---------------------------------------------------------------- first frame

void ClinicSceneManager::Start() {
    // Homes are local positions, the same space putAway writes, and must be read before the player
    // drags a tool.
    OxyMaskCylinInitPos = localPositionOf(OxygenMaskInCylinder);
    BPTableInitPos = localPositionOf(BPCheckerInTable);
    MedicinePillInitPos = localPositionOf(MedicinePill);
    StethoTableInitPos = localPositionOf(StethoInTable);
    TubeGelInitPos = localPositionOf(TubeGel);
}

Routine ClinicSceneManager::MakeNormalFace(float timer) {
    // The reset does not look at the current face: whatever another sequence put up during the
    // wait is replaced as well.
    co_await seconds(timer);
    mother().show(Look::Normal);
}

// ---------------------------------------------------------------- chair

void ClinicSceneManager::ChairMouseDown() {
    enableAnimator(Chair, true);
    // Each press starts its own 2 s timer and the earliest to end stops the animation: presses at
    // 0 s and 1.5 s stop it at 2 s.
    startRoutine(MakeChairVibrateOff());
}

Routine ClinicSceneManager::MakeChairVibrateOff() {
    co_await seconds(2);
    enableAnimator(Chair, false);
}

// ---------------------------------------------------------------- oxygen mask

void ClinicSceneManager::OxygenMaskMouseDown() {
    toolHeld(TutorialGlowInMouth, Tutorial, OxygenMaskTutorial);
}

void ClinicSceneManager::OxygenMaskMouseUp() {
    toolLetGo(TutorialGlowInMouth, Tutorial);
}

void ClinicSceneManager::OxygenMaskTriggerEnter(GameObject* coll) {
    // Colliders without the face tag are ignored, so dragging the mask across other parts of the
    // mother starts nothing.
    if (!coll || !coll->compareTag("FaceCollider")) return;
    // Blocks the belly laugh while the mask is in use. MakeOxygenMaskActive lifts the block after
    // 3.5 + 0.75 = 4.25 s, so that routine has to run to its end.
    canPlayLough = false;
    // The tool can arrive while still held, so the glow and the hint are cleared here without
    // waiting for the mouse to be released.
    setOn(TutorialGlowInMouth, false);
    clearHint(Tutorial);
    startRoutine(MakeOxygenMaskActive());
}

Routine ClinicSceneManager::MakeOxygenMaskActive() {
    setOn(OxygenMaskInMouth, true);
    putAway(OxygenMaskInCylinder, OxyMaskCylinInitPos);  // its collider stays off: the mask is used once
    if (SoundManager* s = sound()) s->PlayOxygenSound();
    co_await seconds(3.5f);
    if (SoundManager* s = sound()) stop(s->OxygenSound);
    setOn(OxygenMaskInMouth, false);
    setOn(OxygenMaskInCylinder, true);
    co_await seconds(0.75f);
    // The return to normal is scheduled only if the smile was really shown; otherwise the face
    // belongs to another sequence and is left alone.
    if (mother().showFromNormal(Look::NormalSmiley)) startRoutine(MakeNormalFace(0.75f));
    canPlayLough = true;
    advanceQueue();
}

// ---------------------------------------------------------------- blood pressure

void ClinicSceneManager::BPCheckMouseDown() {
    toolHeld(TutorialGlowInHand, Tutorial, BPCheckTutorial);
}

void ClinicSceneManager::BPCheckMouseUp() {
    toolLetGo(TutorialGlowInHand, Tutorial);
}

void ClinicSceneManager::BPCheckTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("HandCollider")) return;
    setOn(TutorialGlowInHand, false);
    clearHint(Tutorial);
    startRoutine(MakeBPCheck());
}

Routine ClinicSceneManager::MakeBPCheck() {
    putAway(BPCheckerInTable, BPTableInitPos);
    setOn(BPCheckSystem, true);
    // Runs alongside this routine. It sets the face back to normal at about 4.5 s, well before the
    // smile below is tried at 5.2 + 0.75 + 0.75 = 6.7 s; a longer list of readings could cost the
    // mother her smile.
    startRoutine(ShowBPIndicator());
    co_await seconds(5.2f);
    enableAnimator(BPCheckSystem, false);
    co_await seconds(0.75f);
    // The monitor shows on the table again, but putAway left its collider off, so it cannot be
    // picked up a second time.
    setOn(BPCheckerInTable, true);
    setOn(BPCheckSystem, false);
    co_await seconds(0.75f);
    if (mother().showFromNormal(Look::NormalSmiley)) startRoutine(MakeNormalFace(0.75f));
    advanceQueue();
}

Routine ClinicSceneManager::ShowBPIndicator() {
    mother().showFromNormal(Look::Odd);
    if (SoundManager* s = sound()) s->PlayTubeSound();
    for (int reading : kReadings) {
        // The text is looked up for every reading, and the wait runs even without it, so the
        // timing of the sequence stays the same.
        if (TextMesh* t = BPText.get()) t->text = std::to_string(reading);
        co_await seconds(kReadingTime);
    }
    if (SoundManager* s = sound()) stop(s->TubeSound);
    // Runs whether or not the odd face was shown at the start, so the face is normal when the
    // readings end.
    mother().show(Look::Normal);
}

// ---------------------------------------------------------------- medicine

void ClinicSceneManager::MedicinePillMouseDown() {
    toolHeld(TutorialGlowInMouth, Tutorial, MedicinePillTutorial);
}

void ClinicSceneManager::MedicinePillMouseUp() {
    toolLetGo(TutorialGlowInMouth, Tutorial);
}

void ClinicSceneManager::MedicinePillTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("FaceCollider")) return;
    SettingsStore& store = SettingsStore::current();
    // The face collider alone is not enough: the store must also name the pill as the current
    // tool. This test comes after the tag check, so touching another collider does not use the
    // name up.
    if (store.getString("CurrentTriggerToolName") != "MedicinePillToEat") return;
    // Using up the name makes a second trigger entry fail the test above, so the pill is swallowed
    // once until something writes the name again.
    store.setString("CurrentTriggerToolName", "none");
    setOn(TutorialGlowInMouth, false);
    // Started before the face is checked, so the pill disappears and the queue moves on even when
    // the mother does not react.
    startRoutine(MakeMedicinePillEat());
    Log::write("OutSideMedicinePill");
    // Swallowed silently unless the face is normal.
    if (mother().isNormal()) {
        if (SoundManager* s = sound()) s->PlayMedicinePillSound();
        Log::write("InsideMedicinePill");
        mother().show(Look::Odd);
        startRoutine(MakeNormalFace(0.75f));
        Log::write("qwqwInsideMedicinePill");
    }
    clearHint(Tutorial);
}

Routine ClinicSceneManager::MakeMedicinePillEat() {
    putAway(MedicinePill, MedicinePillInitPos);  // it does not come back
    // The 1 s outlasts the 0.75 s swallowing face, so the face is due back to normal before the
    // next tool comes up.
    co_await seconds(1);
    advanceQueue();
}

// ---------------------------------------------------------------- stethoscope

void ClinicSceneManager::StethoScopeMouseDown() {
    toolHeld(TutorialGlowInBelly, Tutorial, StethoTutorial);
}

void ClinicSceneManager::StethoScopeMouseUp() {
    toolLetGo(TutorialGlowInBelly, Tutorial);
}

void ClinicSceneManager::StethoScopeTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    setOn(TutorialGlowInBelly, false);
    startRoutine(MakeStethoHeartCheckupOn());
    clearHint(Tutorial);
}

Routine ClinicSceneManager::MakeStethoHeartCheckupOn() {
    // The smile also keeps belly presses from starting a laugh over the heartbeat, since those
    // need a normal face.
    mother().showFromNormal(Look::BigSmiley);
    putAway(StethoInTable, StethoTableInitPos);
    setOn(StethoCheckUpSystem, true);
    if (SoundManager* s = sound()) s->PlayHeartBeatSound();
    co_await seconds(3.5f);
    if (SoundManager* s = sound()) stop(s->HeartBeatSound);
    // Back on the table for show only: its collider was switched off by putAway and nothing here
    // turns it on again.
    setOn(StethoInTable, true);
    setOn(StethoCheckUpSystem, false);
    mother().show(Look::Normal);
    advanceQueue();
}

// ---------------------------------------------------------------- gel and belly

void ClinicSceneManager::TubeGelMouseDown() {
    toolHeld(TutorialGlowInBelly, Tutorial, TubeGelTutorial);
}

void ClinicSceneManager::TubeGelMouseUp() {
    setOn(TutorialGlowInBelly, false);
    // The rubbing hand appears on release even if the tube never reached the belly; dragging on
    // the belly or picking up the ultrasound hides it.
    setOn(HandIconGelRub, true);
    clearHint(Tutorial);
}

void ClinicSceneManager::TubeGelTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    startRoutine(MakeGelTubeActive());
    // While this face stays, belly presses play no laugh, but dragging still spreads the gel
    // because it does not check the face.
    mother().showFromNormal(Look::Drink);  // until another sequence changes it
    clearHint(Tutorial);
}

Routine ClinicSceneManager::MakeGelTubeActive() {
    setOn(HandIconGelRub, true);
    // Activating the gel is what lets the belly drag grow it; until then the drag only hides the
    // hand icon.
    setOn(GelInsideTube, true);
    co_await seconds(1.5f);
    // The tube is only hidden, not sent home like the other tools, and the 1.5 s leaves it visible
    // while the gel appears.
    setOn(TubeGel, false);
    advanceQueue();
}

void ClinicSceneManager::BellyColliderForFaceExpressionMouseDown() {
    // The laugh sets a face that is not normal, so further presses during its 1.75 s are ignored
    // and laughs do not pile up.
    if (!mother().isNormal() || !canPlayLough) return;
    if (SoundManager* s = sound()) s->PlayBellySound();
    mother().show(Look::BigSmiley);
    startRoutine(MakeNormalFace(1.75f));
}

void ClinicSceneManager::BellyColliderForFaceExpressionMouseDrag() {
    setOn(HandIconGelRub, false);
    GameObject* gel = GelInsideTube.get();
    if (!gel || !gel->activeSelf()) return;
    Transform& t = gel->transform();
    // Only x is compared because the scale grows equally on all axes. The test comes before the
    // growth, so the gel can pass the limit by one step at most and then stops.
    if (t.localScale().x > kGelMaxScale) return;
    // Multiplying by the frame time makes the growth follow the time spent rubbing, not the number
    // of frames.
    const float k = Time::smoothDeltaTime() * kGelGrowth;
    t.setLocalScale(t.localScale() + glm::vec3(k));
}

// ---------------------------------------------------------------- ultrasound

void ClinicSceneManager::UltraSonoMouseDown() {
    setOn(TutorialGlowInBelly, true);
    // The hand may still be showing if the player released the gel tube and never rubbed the
    // belly.
    setOn(HandIconGelRub, false);
    // Ends the drinking face left by the gel; without this the odd face at the start of the
    // ultrasound sequence would not find a normal face to replace.
    mother().show(Look::Normal);
    showHint(Tutorial, UltraSonotutorial);
}

void ClinicSceneManager::UltraSonoMouseUp() {
    toolLetGo(TutorialGlowInBelly, Tutorial);
}

void ClinicSceneManager::UltraSonoTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    startRoutine(MakeUltraSonoSystemOn());  // each entry starts its own sequence
    clearHint(Tutorial);
}

// Timeline from the trigger: long wire at 0 s, screen at 1.5 s, indicator and sound at 2.25 s,
// congratulations at 6.75 s and level-up at 11.25 s.
Routine ClinicSceneManager::MakeUltraSonoSystemOn() {
    setOn(TutorialGlowInBelly, false);
    mother().showFromNormal(Look::Odd);
    // With the gel inactive, belly drags no longer change its scale.
    setOn(GelInsideTube, false);
    setOn(UltraSonoSmallWire, false);
    setOn(UltraSonoLongWire, true);
    co_await seconds(1.5f);
    setOn(UltraSonoSystem, true);
    co_await seconds(0.75f);
    setOn(UltraSonoIndicator, true);
    if (SoundManager* s = sound()) s->PlayUltraSonoSound();
    co_await seconds(4.5f);
    if (SoundManager* s = sound()) stop(s->UltraSonoSound);
    mother().show(Look::NormalSmiley);
    // Switches off the small wire's parent, and with it everything else below that parent; a wire
    // without a parent is simply skipped.
    if (GameObject* wire = UltraSonoSmallWire.get())
        if (Transform* parent = wire->transform().parent()) parent->gameObject().setActive(false);
    // From here to the next wait everything happens in one go, so the clinic is already marked as
    // played if the player leaves during the last 4.5 s.
    setOn(CongratsBabyPanel, true);
    // The room selection opens the baby room once the clinic has been played through.
    SettingsStore::current().setString("PlayedClinicScene", "Yes");
    setOn(UltraSonoSystem, false);
    setOn(UltraSonoLongWire, false);
    // The manager's own object must stay active through this clean-up, because its deactivation
    // would end the level-up routine it owns.
    setOn(MomParent, false);
    if (SoundManager* s = sound()) s->PlayBabyLaughSound();
    co_await seconds(4.5f);
    // The delay is 0 because the 4.5 s for the panel and the baby's laugh have already been waited
    // out above.
    care::startLevelUp(*this, 0);
}

// ---------------------------------------------------------------- navigation

void ClinicSceneManager::BackButtonMouseDown() {
    // The click is started before the scene change is requested. Leaving this way starts no
    // level-up.
    if (SoundManager* s = sound()) s->PlayButtonSound();
    SceneManager::loadSceneAsync(1);
}

}  // namespace ovalune
