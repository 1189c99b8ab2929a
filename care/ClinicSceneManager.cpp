// ClinicSceneManager: the clinic's reactions to its tools, the check-up sequences on the tool
// queue, the gel rubbing and the ultrasound that ends the level.
#include "care/ClinicSceneManager.h"

#include <array>
#include <string>

#include "audio/SoundManager.h"
#include "care/CareLevel.h"
#include "care/MoveClinicItems.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(ClinicSceneManager)

namespace {

void setOn(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
template <class T>
T* componentOf(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o ? o->getComponent<T>() : nullptr;
}
void enableAnimator(const Ref<GameObject>& g, bool on) {
    if (Animator* a = componentOf<Animator>(g)) a->setEnabled(on);
}
glm::vec3 localPositionOf(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o ? o->transform().localPosition() : glm::vec3(0.0f);
}
void stop(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Stop();
}

/// The blood-pressure monitor's readings, one every kReadingTime s; the last one stays.
constexpr std::array<int, 9> kReadings{40, 80, 60, 35, 61, 50, 80, 84, 90};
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
    f("OxyMaskCylinInitPos", OxyMaskCylinInitPos);
    f("BPTableInitPos", BPTableInitPos);
    f("MedicinePillInitPos", MedicinePillInitPos);
    f("StethoTableInitPos", StethoTableInitPos);
    f("TubeGelInitPos", TubeGelInitPos);
    f("canPlayLough", canPlayLough);
    f("reportedNoSound", reportedNoSound_);
    f("reportedNoQueue", reportedNoQueue_);
}

void ClinicSceneManager::messages(Messages<ClinicSceneManager>& m) {
    using C = ClinicSceneManager;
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

// ---------------------------------------------------------------- shared rules

void ClinicSceneManager::setFace(const std::shared_ptr<Sprite>& face, const std::shared_ptr<Sprite>& lips) {
    if (auto* r = componentOf<SpriteRenderer>(FaceExpressionObj)) r->sprite = face;
    if (auto* r = componentOf<SpriteRenderer>(LipsExpressionObj)) r->sprite = lips;
}

bool ClinicSceneManager::faceIsNormal() const {
    auto* r = componentOf<SpriteRenderer>(FaceExpressionObj);
    return r && r->sprite == NormalFace;
}

void ClinicSceneManager::setHint(const std::shared_ptr<Sprite>& picture) {
    if (auto* r = componentOf<SpriteRenderer>(Tutorial)) r->sprite = picture;
}

void ClinicSceneManager::putAway(const Ref<GameObject>& tool, glm::vec3 home) {
    GameObject* o = tool.get();
    if (!o) return;
    o->setActive(false);
    if (auto* box = o->getComponent<BoxCollider2D>()) box->setEnabled(false);
    o->transform().setLocalPosition(home);
}

void ClinicSceneManager::advanceQueue() {
    if (MoveClinicItems* queue = MoveClinicItems::instance.get()) {
        queue->MoveItems();
        return;
    }
    if (reportedNoQueue_) return;
    reportedNoQueue_ = true;
    Log::write("ClinicSceneManager on \"" + name() +
               "\": no MoveClinicItems in the scene, so no next tool becomes usable; add the tool queue to the room");
}

SoundManager* ClinicSceneManager::sound() {
    SoundManager* s = SoundManager::instance.get();
    if (!s && !reportedNoSound_) {
        reportedNoSound_ = true;
        Log::write("ClinicSceneManager on \"" + name() + "\": no SoundManager in the scene, so the room plays silent");
    }
    return s;
}

// ---------------------------------------------------------------- first frame

void ClinicSceneManager::Start() {
    OxyMaskCylinInitPos = localPositionOf(OxygenMaskInCylinder);
    BPTableInitPos = localPositionOf(BPCheckerInTable);
    MedicinePillInitPos = localPositionOf(MedicinePill);
    StethoTableInitPos = localPositionOf(StethoInTable);
    TubeGelInitPos = localPositionOf(TubeGel);
}

Routine ClinicSceneManager::MakeNormalFace(float timer) {
    co_await seconds(timer);
    setFace(NormalFace, NormalLips);
}

// ---------------------------------------------------------------- chair

void ClinicSceneManager::ChairMouseDown() {
    enableAnimator(Chair, true);
    startRoutine(MakeChairVibrateOff());
}

Routine ClinicSceneManager::MakeChairVibrateOff() {
    co_await seconds(2);
    enableAnimator(Chair, false);
}

// ---------------------------------------------------------------- oxygen mask

void ClinicSceneManager::OxygenMaskMouseDown() {
    setOn(TutorialGlowInMouth, true);
    setHint(OxygenMaskTutorial);
}

void ClinicSceneManager::OxygenMaskMouseUp() {
    setOn(TutorialGlowInMouth, false);
    clearHint();
}

void ClinicSceneManager::OxygenMaskTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("FaceCollider")) return;
    canPlayLough = false;
    setOn(TutorialGlowInMouth, false);
    clearHint();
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
    if (faceIsNormal()) {
        setFace(NormalSmileyFace, NormalSmileyLips);
        startRoutine(MakeNormalFace(0.75f));
    }
    canPlayLough = true;
    advanceQueue();
}

// ---------------------------------------------------------------- blood pressure

void ClinicSceneManager::BPCheckMouseDown() {
    setOn(TutorialGlowInHand, true);
    setHint(BPCheckTutorial);
}

void ClinicSceneManager::BPCheckMouseUp() {
    setOn(TutorialGlowInHand, false);
    clearHint();
}

void ClinicSceneManager::BPCheckTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("HandCollider")) return;
    setOn(TutorialGlowInHand, false);
    clearHint();
    startRoutine(MakeBPCheck());
}

Routine ClinicSceneManager::MakeBPCheck() {
    putAway(BPCheckerInTable, BPTableInitPos);
    setOn(BPCheckSystem, true);
    startRoutine(ShowBPIndicator());
    co_await seconds(5.2f);
    enableAnimator(BPCheckSystem, false);
    co_await seconds(0.75f);
    setOn(BPCheckerInTable, true);
    setOn(BPCheckSystem, false);
    co_await seconds(0.75f);
    if (faceIsNormal()) {
        setFace(NormalSmileyFace, NormalSmileyLips);
        startRoutine(MakeNormalFace(0.75f));
    }
    advanceQueue();
}

Routine ClinicSceneManager::ShowBPIndicator() {
    if (faceIsNormal()) setFace(OddFace, OddLips);
    if (SoundManager* s = sound()) s->PlayTubeSound();
    for (int reading : kReadings) {
        if (TextMesh* t = BPText.get()) t->text = std::to_string(reading);
        co_await seconds(kReadingTime);
    }
    if (SoundManager* s = sound()) stop(s->TubeSound);
    setFace(NormalFace, NormalLips);
}

// ---------------------------------------------------------------- medicine

void ClinicSceneManager::MedicinePillMouseDown() {
    setOn(TutorialGlowInMouth, true);
    setHint(MedicinePillTutorial);
}

void ClinicSceneManager::MedicinePillMouseUp() {
    setOn(TutorialGlowInMouth, false);
    clearHint();
}

void ClinicSceneManager::MedicinePillTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("FaceCollider")) return;
    SettingsStore& store = SettingsStore::current();
    if (store.getString("CurrentTriggerToolName") != "MedicinePillToEat") return;
    store.setString("CurrentTriggerToolName", "none");
    setOn(TutorialGlowInMouth, false);
    startRoutine(MakeMedicinePillEat());
    Log::write("OutSideMedicinePill");
    // Swallowed silently unless the face is normal.
    if (faceIsNormal()) {
        if (SoundManager* s = sound()) s->PlayMedicinePillSound();
        Log::write("InsideMedicinePill");
        setFace(OddFace, OddLips);
        startRoutine(MakeNormalFace(0.75f));
        Log::write("qwqwInsideMedicinePill");
    }
    clearHint();
}

Routine ClinicSceneManager::MakeMedicinePillEat() {
    putAway(MedicinePill, MedicinePillInitPos);  // it does not come back
    co_await seconds(1);
    advanceQueue();
}

// ---------------------------------------------------------------- stethoscope

void ClinicSceneManager::StethoScopeMouseDown() {
    setOn(TutorialGlowInBelly, true);
    setHint(StethoTutorial);
}

void ClinicSceneManager::StethoScopeMouseUp() {
    setOn(TutorialGlowInBelly, false);
    clearHint();
}

void ClinicSceneManager::StethoScopeTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    setOn(TutorialGlowInBelly, false);
    startRoutine(MakeStethoHeartCheckupOn());
    clearHint();
}

Routine ClinicSceneManager::MakeStethoHeartCheckupOn() {
    if (faceIsNormal()) setFace(BigSmileyFace, BigSmileyLips);
    putAway(StethoInTable, StethoTableInitPos);
    setOn(StethoCheckUpSystem, true);
    if (SoundManager* s = sound()) s->PlayHeartBeatSound();
    co_await seconds(3.5f);
    if (SoundManager* s = sound()) stop(s->HeartBeatSound);
    setOn(StethoInTable, true);
    setOn(StethoCheckUpSystem, false);
    setFace(NormalFace, NormalLips);
    advanceQueue();
}

// ---------------------------------------------------------------- gel and belly

void ClinicSceneManager::TubeGelMouseDown() {
    setOn(TutorialGlowInBelly, true);
    setHint(TubeGelTutorial);
}

void ClinicSceneManager::TubeGelMouseUp() {
    setOn(TutorialGlowInBelly, false);
    setOn(HandIconGelRub, true);
    clearHint();
}

void ClinicSceneManager::TubeGelTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    startRoutine(MakeGelTubeActive());
    if (faceIsNormal()) setFace(DrinkFace, DrinkLips);  // until another sequence changes it
    clearHint();
}

Routine ClinicSceneManager::MakeGelTubeActive() {
    setOn(HandIconGelRub, true);
    setOn(GelInsideTube, true);
    co_await seconds(1.5f);
    setOn(TubeGel, false);
    advanceQueue();
}

void ClinicSceneManager::BellyColliderForFaceExpressionMouseDown() {
    if (!faceIsNormal() || !canPlayLough) return;
    if (SoundManager* s = sound()) s->PlayBellySound();
    setFace(BigSmileyFace, BigSmileyLips);
    startRoutine(MakeNormalFace(1.75f));
}

void ClinicSceneManager::BellyColliderForFaceExpressionMouseDrag() {
    setOn(HandIconGelRub, false);
    GameObject* gel = GelInsideTube.get();
    if (!gel || !gel->activeSelf()) return;
    Transform& t = gel->transform();
    if (t.localScale().x > kGelMaxScale) return;
    const float k = Time::smoothDeltaTime() * kGelGrowth;
    t.setLocalScale(t.localScale() + glm::vec3(k));
}

// ---------------------------------------------------------------- ultrasound

void ClinicSceneManager::UltraSonoMouseDown() {
    setOn(TutorialGlowInBelly, true);
    setOn(HandIconGelRub, false);
    setFace(NormalFace, NormalLips);
    setHint(UltraSonotutorial);
}

void ClinicSceneManager::UltraSonoMouseUp() {
    setOn(TutorialGlowInBelly, false);
    clearHint();
}

void ClinicSceneManager::UltraSonoTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("BellyCollider")) return;
    startRoutine(MakeUltraSonoSystemOn());  // each entry starts its own sequence
    clearHint();
}

Routine ClinicSceneManager::MakeUltraSonoSystemOn() {
    setOn(TutorialGlowInBelly, false);
    if (faceIsNormal()) setFace(OddFace, OddLips);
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
    setFace(NormalSmileyFace, NormalSmileyLips);
    if (GameObject* wire = UltraSonoSmallWire.get())
        if (Transform* parent = wire->transform().parent()) parent->gameObject().setActive(false);
    setOn(CongratsBabyPanel, true);
    // The room selection opens the baby room once the clinic has been played through.
    SettingsStore::current().setString("PlayedClinicScene", "Yes");
    setOn(UltraSonoSystem, false);
    setOn(UltraSonoLongWire, false);
    setOn(MomParent, false);
    if (SoundManager* s = sound()) s->PlayBabyLaughSound();
    co_await seconds(4.5f);
    care::startLevelUp(*this, 0);
}

// ---------------------------------------------------------------- navigation

void ClinicSceneManager::BackButtonMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    SceneManager::loadSceneAsync(1);
}

}  // namespace ovalune
