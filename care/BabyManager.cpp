// BabyManager: the tears and the tissue, the nappy timer, the feeding and soothing sequences, the toys.
#include "care/BabyManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "care/CareLevel.h"
#include "care/CareRoom.h"
#include "care/RoomLevel.h"
#include "care/ToolButton.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Runs the care of a baby: pointer and trigger messages switch pictures, sounds and hints, and
// routines play out the timed parts. babyCondition is the shared gate. The tissue, nappy, pacifier
// and milk sequences begin from none, hold their own condition while they last and give none back
// at the end. A finished care calls completeIf, which completes the level if that care was the one
// asked for, while the On flags feed careDone for a room played on its own. Start has to run
// first, because it records the home positions to which the sequences return the icons.
OVALUNE_REGISTER_COMPONENT(BabyManager)

namespace {

using Thing = GamePlay::_2DLevelThings;
using Condition = BabyManager::BabyCondition;

/// Below this a tear counts as dried up: the next tissue press wets it again.
constexpr float kDryTear = 0.02f;
/// At or below this both tears count as wiped when the tissue is released.
constexpr float kWipedTear = 0.25f;
/// Wetness wiped per second of tissue on a tear.
constexpr float kWipePerSecond = 0.5f;

using care::clearHint;
using care::isOn;
using care::localPositionOf;
using care::playing;
using care::putHome;
using care::setOn;
using care::showHint;
using care::showSprite;
using care::stop;
using care::toolHeld;
using care::toolLetGo;

// Accepts a null object, so callers can chain it onto tear() or childOf() without a check in
// between.
template <class T>
T* componentOf(GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}
/// Child `i` of `g`, or nullptr when it has fewer children.
GameObject* childOf(const Ref<GameObject>& g, std::size_t i) {
    GameObject* o = g.get();
    if (!o || o->transform().childCount() <= i) return nullptr;
    return &o->transform().getChild(i).gameObject();
}
/// A tear's wetness (its sprite's alpha); a missing tear counts as dry, so the crying can still end.
float wetness(GameObject* tear) {
    auto* r = componentOf<SpriteRenderer>(tear);
    return r ? r->color.a : 0.0f;
}

}  // namespace

BabyManager::BabyManager() = default;
BabyManager::~BabyManager() = default;

// ---------------------------------------------------------------- reflection

void BabyManager::fields(Fields& f) {
    // The quoted names are the reflected ones, odd spellings included. They are separate from the
    // member names, so renaming a member does not require changing its string.
    f("CryingFace", CryingFace);
    f("WetNappy", WetNappy);
    f("BabyCryOnly", BabyCryOnly);
    f("ClosedEye", ClosedEye);
    f("NormalFaceExpression", NormalFaceExpression);
    f("DrinkMilkExpression", DrinkMilkExpression);
    f("OddFaceEXpression", OddFaceEXpression);
    f("EffectOnNappy", EffectOnNappy);
    f("HappyEffect", HappyEffect);
    f("PowderEffect", PowderEffect);
    f("NormalNappyIcon", NormalNappyIcon);
    f("MouthPieceIcon", MouthPieceIcon);
    f("MilkBottleIcon", MilkBottleIcon);
    f("PowderIcon", PowderIcon);
    f("GlowOnNappy", GlowOnNappy);
    f("GlowInMouth", GlowInMouth);
    f("MouthPieceOnMouth", MouthPieceOnMouth);
    f("MilkBottleOnMouth", MilkBottleOnMouth);
    f("Toy", Toy);
    f("ToyInHand", ToyInHand);
    f("Toys", Toys);
    f("Tutorial", Tutorial);
    f("MilkTutorial", MilkTutorial);
    f("DiaperTutorial", DiaperTutorial);
    f("MouthPiecetutorial", MouthPiecetutorial);
    f("NapkinTutorial", NapkinTutorial);
    f("PowderTutorial", PowderTutorial);
    f("GameCompletePanel", GameCompletePanel);
    f("BackButton", BackButton);
    f("ObjectUsedCount", ObjectUsedCount);
    f("count", count);
    f("CurrentEyeWater", CurrentEyeWater);
    f("NormalNappyInitPos", NormalNappyInitPos);
    f("MouthPieceIconInitPos", MouthPieceIconInitPos);
    f("MilkBottleIconInitPos", MilkBottleIconInitPos);
    f("OnPowder", OnPowder);
    f("OnMilk", OnMilk);
    f("OnToy", OnToy);
    f("OnTissue", OnTissue);
    f("babyCondition", babyCondition);
    // The report-once markers are reflected along with the care state, under names without the
    // trailing underscore.
    f("reportedNoSound", reportedNoSound_);
    f("reportedMissingTear", reportedMissingTear_);
}

void BabyManager::messages(Messages<BabyManager>& m) {
    using B = BabyManager;
    // Senders reach these handlers by the quoted text alone, so a changed string breaks the link
    // without a compile error. The trigger handlers take the other object as an argument and the
    // mouse handlers take none.
    m.on("TissueMouseDown", &B::TissueMouseDown);
    m.on("TissueMouseUp", &B::TissueMouseUp);
    m.on("EyeWaterTriggerStay", &B::EyeWaterTriggerStay);
    m.on("DiaperMouseDown", &B::DiaperMouseDown);
    m.on("DiaperTriggerEnter", &B::DiaperTriggerEnter);
    m.on("MouthPieceMouseDown", &B::MouthPieceMouseDown);
    m.on("MouthPieceMouseUp", &B::MouthPieceMouseUp);
    m.on("MouthPieceTriggerEnter", &B::MouthPieceTriggerEnter);
    m.on("MilkMouseDown", &B::MilkMouseDown);
    m.on("MilkMouseUp", &B::MilkMouseUp);
    m.on("MilkTriggerEnter", &B::MilkTriggerEnter);
    m.on("PowderMouseDown", &B::PowderMouseDown);
    m.on("PowderMouseUp", &B::PowderMouseUp);
    m.on("ToyMouseDown", &B::ToyMouseDown);
    m.on("BackButtonMouseDown", &B::BackButtonMouseDown);
}

void BabyManager::operations(Operations<BabyManager>& o) {
    using B = BabyManager;
    // The timed sequences, each a routine, registered by name as well as being started from the
    // handlers here.
    o.on("MakeEyesClose", &B::MakeEyesClose);
    o.on("MakeNappyWet", &B::MakeNappyWet);
    o.on("MakeHappy", &B::MakeHappy);
    o.on("ChangeDiaper", &B::ChangeDiaper);
    o.on("MakeMouthPieceAvailable", &B::MakeMouthPieceAvailable);
    o.on("MakeDrinkMilk", &B::MakeDrinkMilk);
    o.on("AllCareDone", &B::AllCareDone);
}

// ---------------------------------------------------------------- shared rules

void BabyManager::completeIf(Thing thing) {
    // Any other care still plays in full but completes nothing, so the player is free to do things
    // out of order.
    if (care::currentThing(*this) == thing) care::startLevelUp(*this, 0);
}

// May return nullptr, so each caller tests the result before playing or stopping anything. The
// flag is handed over so that the hub lookup can keep track of its complaint.
SoundManager* BabyManager::sound() { return care::soundHub(*this, reportedNoSound_, "the baby room"); }

// Returns child i of the crying face only if it carries an EyeWater tool button, otherwise
// nullptr. Callers treat nullptr as a dry tear, so incomplete content cannot keep the baby crying.
GameObject* BabyManager::tear(std::size_t i) const {
    GameObject* t = childOf(CryingFace, i);
    auto* tool = componentOf<ToolButton>(t);
    return tool && tool->buttonType == ToolButton::ButtonType::EyeWater ? t : nullptr;
}

// Needs powder, milk, toy and tissue in any order. The nappy and the pacifier set no flag here and
// are not required.
void BabyManager::careDone() {
    if (OnPowder && OnMilk && OnToy && OnTissue) startRoutine(AllCareDone());
}

Routine BabyManager::AllCareDone() {
    // The instances are looked at after the wait, so the decision rests on what exists half a
    // second later.
    co_await seconds(0.5f);
    // The game scene's level is only ever completed by its own kind; a room played on its own is
    // complete once the baby has had every care.
    if (!GamePlay::instance && RoomLevel::instance) care::startLevelUp(*this, 0);
}

// ---------------------------------------------------------------- first frame

void BabyManager::Start() {
    // Recorded before anything is dragged; taken later, these could be positions in mid-drag, and
    // putHome would return the icons there.
    NormalNappyInitPos = localPositionOf(NormalNappyIcon);
    MouthPieceIconInitPos = localPositionOf(MouthPieceIcon);
    MilkBottleIconInitPos = localPositionOf(MilkBottleIcon);
    // The hub may start after the room on this frame: no complaint yet.
    if (SoundManager* s = SoundManager::instance.get()) s->PlayBabyLaughSound();

    // The content's shape the tissue relies on: two tears, sprites, with names of their own.
    const std::string room = "BabyManager on \"" + name() + "\": ";
    // Reports at most one problem per tear, the most basic first: no child, then no EyeWater
    // button, then no sprite renderer. Nothing is repaired; the rest of the code copes with the
    // gaps.
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* child = childOf(CryingFace, i);
        if (!child) {
            Log::write(room + "the crying face has no child " + std::to_string(i) +
                       ", so that tear counts as dry; make the two tears the first two children of CryingFace");
        } else if (!tear(i)) {
            Log::write(room + "child " + std::to_string(i) + " of the crying face, \"" + child->name() +
                       "\", carries no EyeWater tool button, so it is no tear and counts as dry; make the two tears "
                       "the first two children of CryingFace");
        } else if (!child->getComponent<SpriteRenderer>()) {
            Log::write(room + "the tear \"" + child->name() + "\" has no sprite renderer, so it never shows nor wipes");
        }
    }
    GameObject* t0 = tear(0);
    GameObject* t1 = tear(1);
    if (t0 && t1 && t0->name() == t1->name())
        Log::write(room + "both tears are named \"" + t0->name() +
                   "\", so a wipe on either dries the first still wet; give each tear a name of its own");
    // With a single picture the first press wants index 1 for the hand, which does not exist, and
    // each later press starts over at 0 and wants the same.
    if (Toys.size() < 2)
        Log::write(room + "Toys holds " + std::to_string(Toys.size()) +
                   " pictures, so the toy in the hand stays as it is; give it at least two");

    startRoutine(MakeEyesClose());
    startRoutine(MakeNappyWet());
}

// Blinks for as long as the component lives: 3 s open, 0.2 s closed, so about 3.2 s per round.
Routine BabyManager::MakeEyesClose() {
    for (;;) {
        co_await seconds(3);
        // Skips the round when another expression shows, or when the eyes are already closed, as
        // they are early in ChangeDiaper. Closing them again here would also mean opening them 0.2
        // s later, in the middle of that sequence.
        Log::write("OutsideCry");
        // A blink closes open eyes over the normal face only.
        if (!isOn(NormalFaceExpression) || !ClosedEye || isOn(ClosedEye)) continue;
        Log::write("InsideCry");
        setOn(ClosedEye, true);
        co_await seconds(0.2f);
        setOn(ClosedEye, false);
    }
}

Routine BabyManager::MakeNappyWet() {
    for (;;) {
        co_await seconds(10);
        // Looks only every 10 s. A nappy wetted at 10 s and changed before 20 s is wetted again at
        // 20 s; one still wet at 20 s ends the timer. So does any care in progress at that moment,
        // and from then on only a press on the nappy icon wets it.
        if (isOn(WetNappy) || babyCondition != Condition::none) co_return;  // for good
        wetTheNappy();
    }
}

// Shared by the timer and the press on the nappy icon, which both make sure the condition is none
// first. From here only a finished ChangeDiaper gives none back, so the tissue, pacifier and milk
// sequences cannot start until then.
void BabyManager::wetTheNappy() {
    babyCondition = Condition::ChangeDiaper;
    if (SoundManager* s = sound()) {
        s->PlayBabyCrySound();
        stop(s->BabyLaughSound);
    }
    setOn(MouthPieceOnMouth, false);
    setOn(WetNappy, true);
    setOn(BabyCryOnly, true);
    setOn(GlowOnNappy, true);
}

// ---------------------------------------------------------------- tissue and tears

void BabyManager::TissueMouseDown() {
    // Only a press from none starts the crying. A press while already crying keeps the tears as
    // far as they are wiped, and during any other care it just shows the hint.
    if (babyCondition == Condition::none) {
        babyCondition = Condition::Crying;
        setOn(MouthPieceOnMouth, false);
        if (SoundManager* s = sound()) {
            s->PlayBabyCrySound();
            stop(s->BabyLaughSound);
        }
        // Dried tears well up again; a partly wiped one shows as it is.
        for (std::size_t i = 0; i < 2; ++i) {
            auto* r = componentOf<SpriteRenderer>(tear(i));
            // A tear at 0.01 is made fully wet again, while one at 0.2 stays at 0.2. A missing
            // tear or sprite renderer gives a null r and is passed over.
            if (r && r->color.a <= kDryTear) r->color = Color::white();
        }
        setOn(CryingFace, true);
    }
    showHint(Tutorial, NapkinTutorial);
}

void BabyManager::EyeWaterTriggerStay(GameObject* coll) {
    // Anything but the tissue touching a tear is ignored.
    if (!coll || !coll->compareTag("TissueSingle")) return;
    // The tear's own tool wrote its name just before this message.
    const std::string name = SettingsStore::current().getString("CurrentTriggerToolName");
    // Tears that share a name (damaged content) cannot be told apart: the wipe goes to the first of
    // them still wet, so the crying can still end.
    GameObject* wiped = nullptr;
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* t = tear(i);
        if (!t || !t->activeInHierarchy() || t->name() != name) continue;
        // Takes the first active tear with this name, and moves on to the second only if the first
        // is completely dry.
        if (!wiped || wetness(wiped) <= 0.0f) wiped = t;
    }
    // Falls back to any active object of that name, so a wipe can still land on something that is
    // not one of the two tears.
    if (!wiped) wiped = GameObject::find(name);
    if (!wiped) {
        // The message repeats for as long as the tissue stays on the tear, so each missing name is
        // logged once until a different one turns up.
        if (reportedMissingTear_ != name) {
            reportedMissingTear_ = name;
            Log::write("BabyManager: no active object is named \"" + name +
                       "\", so no tear is wiped; give each tear a name no other active object has");
        }
        return;
    }
    CurrentEyeWater = wiped;
    // At 60 frames a second one frame takes off about 0.0083, so a full tear needs 1.5 s of
    // contact to fall from 1 to the 0.25 that counts as wiped. The clamp keeps alpha from going
    // below zero.
    if (auto* r = wiped->getComponent<SpriteRenderer>())
        r->color.a = std::max(0.0f, r->color.a - Time::smoothDeltaTime() * kWipePerSecond);
    clearHint(Tutorial);
}

void BabyManager::TissueMouseUp() {
    clearHint(Tutorial);
    if (babyCondition != Condition::Crying) return;
    // Both tears have to be at 0.25 or less. If one is wetter the baby goes on crying, and the
    // next press continues from the same wetness.
    if (wetness(tear(0)) > kWipedTear || wetness(tear(1)) > kWipedTear) return;
    babyCondition = Condition::none;
    OnTissue = true;
    // A wet nappy keeps the baby unhappy: no laugh, no happy effect.
    if (!isOn(WetNappy)) {
        if (SoundManager* s = sound()) {
            stop(s->BabyCrySound);
            s->PlayBabyLaughSound();
        }
        startRoutine(MakeHappy());
    }
    setOn(CryingFace, false);
    careDone();
}

// The level completes only after the 2 s effect, so the player sees the baby happy first.
Routine BabyManager::MakeHappy() {
    setOn(HappyEffect, true);
    co_await seconds(2);
    setOn(HappyEffect, false);
    completeIf(Thing::Face_Tissue_Baby);
}

// ---------------------------------------------------------------- nappy

void BabyManager::DiaperMouseDown() {
    // Lets the player start a nappy change without waiting for the timer. The tearful face goes
    // off because wetTheNappy shows its own crying picture.
    if (babyCondition == Condition::none) {
        setOn(CryingFace, false);
        wetTheNappy();
    }
    showHint(Tutorial, DiaperTutorial);
}

void BabyManager::DiaperTriggerEnter(GameObject* coll) {
    // The clean nappy counts only while a change is due; at any other time touching the baby with
    // it does nothing.
    if (!coll || !coll->compareTag("NappyCollider") || babyCondition != Condition::ChangeDiaper) return;
    if (SoundManager* s = sound()) {
        s->PlayBabyLaughSound();
        stop(s->BabyCrySound);
    }
    setOn(GlowOnNappy, false);
    startRoutine(ChangeDiaper());
    clearHint(Tutorial);
}

// Takes 1.75 s in all: the eyes open after 0.25 s, the icon is back at 1 s, and the effect ends at
// 1.75 s, when the condition is released and the task may complete.
Routine BabyManager::ChangeDiaper() {
    if (SoundManager* s = sound()) {
        stop(s->BabyCrySound);
        s->PlayBabyLaughSound();
    }
    setOn(WetNappy, false);
    putHome(NormalNappyIcon, NormalNappyInitPos);
    setOn(BabyCryOnly, false);
    setOn(ClosedEye, true);
    setOn(EffectOnNappy, true);
    co_await seconds(0.25f);
    setOn(ClosedEye, false);
    setOn(BabyCryOnly, false);
    co_await seconds(0.75f);
    setOn(NormalNappyIcon, true);
    co_await seconds(0.75f);
    setOn(EffectOnNappy, false);
    // Clears only its own condition, so a different one set during the waits would survive.
    if (babyCondition == Condition::ChangeDiaper) babyCondition = Condition::none;
    completeIf(Thing::Diaper_Change_Baby);
}

// ---------------------------------------------------------------- pacifier

void BabyManager::MouthPieceMouseDown() {
    setOn(GlowInMouth, true);
    // The icon's first child is hidden while the pacifier is held. MouthPieceMouseUp shows it
    // again, and MakeMouthPieceAvailable does so when no release arrives.
    if (GameObject* c = childOf(MouthPieceIcon, 0)) c->setActive(false);
    showHint(Tutorial, MouthPiecetutorial);
}

void BabyManager::MouthPieceMouseUp() {
    setOn(GlowInMouth, false);
    if (GameObject* c = childOf(MouthPieceIcon, 0)) c->setActive(true);
    clearHint(Tutorial);
}

void BabyManager::MouthPieceTriggerEnter(GameObject* coll) {
    // The pacifier is refused while the baby cries, drinks or needs a change.
    if (!coll || !coll->compareTag("FaceCollider") || babyCondition != Condition::none) return;
    setOn(GlowInMouth, false);
    startRoutine(MakeMouthPieceAvailable());
    clearHint(Tutorial);
}

Routine BabyManager::MakeMouthPieceAvailable() {
    // Holding this condition for the 3.5 s keeps the tissue, nappy and milk sequences from
    // starting. As they begin only from none, nothing replaces it meanwhile, and the end can set
    // none without checking.
    babyCondition = Condition::MouthPiece;
    setOn(MouthPieceOnMouth, true);
    putHome(MouthPieceIcon, MouthPieceIconInitPos);
    if (SoundManager* s = sound()) s->PlayBabyMouthPieceSound();
    co_await seconds(3.5f);
    setOn(MouthPieceOnMouth, false);
    setOn(MouthPieceIcon, true);
    // The icon was hidden while held, so its release never came: it is no longer held.
    if (GameObject* c = childOf(MouthPieceIcon, 0)) c->setActive(true);
    babyCondition = Condition::none;
    completeIf(Thing::Mouth_Peice_Baby);
}

// ---------------------------------------------------------------- milk

void BabyManager::MilkMouseDown() {
    // The mouth glows and the milk hint shows while the bottle is held; MilkMouseUp undoes both.
    toolHeld(GlowInMouth, Tutorial, MilkTutorial);
}

void BabyManager::MilkMouseUp() {
    toolLetGo(GlowInMouth, Tutorial);
}

void BabyManager::MilkTriggerEnter(GameObject* coll) {
    if (!coll) return;
    OnMilk = true;  // the bottle touched something
    // Drinking needs the face and a baby with nothing else going on. OnMilk is set either way, so
    // careDone runs below even when no drinking starts.
    if (coll->compareTag("FaceCollider") && babyCondition == Condition::none) {
        setOn(GlowInMouth, false);
        startRoutine(MakeDrinkMilk());
        clearHint(Tutorial);
    }
    careDone();
}

Routine BabyManager::MakeDrinkMilk() {
    setOn(DrinkMilkExpression, true);
    // With the normal face off, MakeEyesClose skips its blinks until the drinking is over.
    setOn(NormalFaceExpression, false);
    babyCondition = Condition::DrinkMilk;
    putHome(MilkBottleIcon, MilkBottleIconInitPos);
    setOn(MilkBottleOnMouth, true);
    if (SoundManager* s = sound()) s->PlayDrinkMilkSound();
    co_await seconds(3);
    setOn(MilkBottleIcon, true);
    setOn(MilkBottleOnMouth, false);
    babyCondition = Condition::none;
    setOn(DrinkMilkExpression, false);
    setOn(NormalFaceExpression, true);
    // The hub is looked up again rather than kept across the wait, since it may have gone in those
    // 3 s.
    if (SoundManager* s = sound()) stop(s->MilkDrinkSound);
    completeIf(Thing::Feeder_Baby);
}

// ---------------------------------------------------------------- powder and toys

void BabyManager::PowderMouseDown() {
    if (SoundManager* s = sound()) s->PlayPowderSound();
    setOn(PowderEffect, true);
    // Tips the powder to 120 degrees while it is held. The release sets 30 outright rather than
    // turning it back, so repeated presses cannot add up.
    if (GameObject* p = PowderIcon.get()) p->transform().setLocalEulerAngles({0, 0, 120});
    showHint(Tutorial, PowderTutorial);
}

// Needs no contact with the baby and ignores babyCondition: letting go of the powder is enough for
// both the task and OnPowder.
void BabyManager::PowderMouseUp() {
    if (SoundManager* s = sound()) stop(s->PowderSound);
    setOn(PowderEffect, false);
    if (GameObject* p = PowderIcon.get()) p->transform().setLocalEulerAngles({0, 0, 30});
    completeIf(Thing::Powder_Face_Baby);  // every release
    clearHint(Tutorial);
    OnPowder = true;
    careDone();
}

void BabyManager::ToyMouseDown() {
    // Wraps round after the last picture. It also catches a negative or too large count, which can
    // come in because count is a reflected field.
    if (count >= static_cast<int>(Toys.size()) || count < 0) count = 0;
    const auto shown = static_cast<std::size_t>(count);
    // The hand holds the previous toy; before any, the second one, so the two never match.
    const std::size_t inHand = count >= 1 ? shown - 1 : 1;
    if (shown < Toys.size()) showSprite(Toy, Toys[shown]);
    if (inHand < Toys.size()) showSprite(ToyInHand, Toys[inHand]);
    ++count;
    SoundManager* s = sound();
    // A crying baby does not laugh at a toy, but the toy still changes and still counts as care.
    if (s && !playing(s->BabyCrySound)) s->PlayBabyLaughSound();
    OnToy = true;
    careDone();
}

// ---------------------------------------------------------------- navigation

void BabyManager::BackButtonMouseDown() {
    if (SoundManager* s = sound()) {
        s->PlayButtonSound();
        // The load is asynchronous, so the room may run on for a while; the cry is stopped here
        // rather than left to the scene change.
        stop(s->BabyCrySound);
    }
    SceneManager::loadSceneAsync(1);
}

}  // namespace ovalune
