// HomeScreenManager: snacks and medicine, the juice chain, the music player, the belly touch, the way out.
#include "care/HomeScreenManager.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "care/CareLevel.h"
#include "care/CareRoom.h"
#include "care/ToolButton.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Runs the home room and its kitchen from the messages of the things the player touches or drags.
// A handler makes the immediate changes and starts a routine for whatever must happen later, so
// several routines can be under way at once and share the mother's face, the hand icon and the
// counters. The juice chain has a fixed order: fruits fill the machine, a touch on the machine
// pours the glass, and the glass brought to the face is drunk. Each step switches on the collider
// or object that the next one needs. Snacks, pills and music sessions share one counter, which can
// complete a level or bring up the hand icon.
OVALUNE_REGISTER_COMPONENT(HomeScreenManager)

namespace {

using Thing = GamePlay::_2DLevelThings;
using Look = MotherFace::Look;
using care::clearHint;
using care::componentOf;
using care::enableAnimator;
using care::enableBox;
using care::isOn;
using care::localPositionOf;
using care::putHome;
using care::setLocalPosition;
using care::setOn;
using care::stop;
using care::toolHeld;
using care::toolLetGo;

void scaleBy(const Ref<GameObject>& g, float factor) {
    if (GameObject* o = g.get()) o->transform().setLocalScale(o->transform().localScale() * factor);
}

}  // namespace

HomeScreenManager::HomeScreenManager() = default;
HomeScreenManager::~HomeScreenManager() = default;

// ---------------------------------------------------------------- reflection

void HomeScreenManager::fields(Fields& f) {
    f("HeadPhoneOnTable", HeadPhoneOnTable);
    f("iPodOnTable", iPodOnTable);
    f("HeadPhoneOnBelly", HeadPhoneOnBelly);
    f("iPodSystemPanel", iPodSystemPanel);
    f("CakePastryOnTable", CakePastryOnTable);
    f("MedicinePill", MedicinePill);
    f("iPodNextPressed", iPodNextPressed);
    f("iPodBackPressed", iPodBackPressed);
    f("iPodVolumeUpPressed", iPodVolumeUpPressed);
    f("iPodVolumeDownPressed", iPodVolumeDownPressed);
    f("VolumeBar", VolumeBar);
    f("Fruits", Fruits);
    f("JuiceInMachine", JuiceInMachine);
    f("GlassParent", GlassParent);
    f("JuiceInGlass", JuiceInGlass);
    f("JuiceLid", JuiceLid);
    f("GlassDrink", GlassDrink);
    f("MixtureMachineParent", MixtureMachineParent);
    f("HomeScreenBG", HomeScreenBG);
    f("KitchenScreenBG", KitchenScreenBG);
    f("TableStaffs", TableStaffs);
    f("KitchenStaffs", KitchenStaffs);
    f("MomInHome", MomInHome);
    f("MomInKitchen", MomInKitchen);
    f("Lips", Lips);
    f("FruitBasketCollider", FruitBasketCollider);
    f("FadeInOut", FadeInOut);
    f("AppleInHand", AppleInHand);
    f("HandIconJuiceGlass", HandIconJuiceGlass);
    f("TutorialGlowInBelly", TutorialGlowInBelly);
    f("TutorialGlowInMouth", TutorialGlowInMouth);
    f("TutorialGlowInJuiceMachine", TutorialGlowInJuiceMachine);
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
    f("HandIcon", HandIcon);
    f("NeedCheckUpPanel", NeedCheckUpPanel);
    f("ClosedEye", ClosedEye);
    f("SlicedFruits", SlicedFruits);
    f("HandIconOnBasketPos", HandIconOnBasketPos);
    f("HandIconOnMixtureMachinePos", HandIconOnMixtureMachinePos);
    f("Tutorial", Tutorial);
    f("MedicinePillTutorial", MedicinePillTutorial);
    f("CakePastryTutorial", CakePastryTutorial);
    f("HeadPhoneTutorial", HeadPhoneTutorial);
    f("FruitInBasketTutorial", FruitInBasketTutorial);
    // The three start positions are listed with the scene references, but OpenRoom overwrites them
    // from the objects' places when the room starts.
    f("CakePastryInitPos", CakePastryInitPos);
    f("MedicinePillInitPos", MedicinePillInitPos);
    f("HeadPhoneOnTableInitPos", HeadPhoneOnTableInitPos);
    // Progress through the room: the two counters and the pour flag decide which step the handlers
    // allow next, so they belong with the fields as much as the object references do.
    f("FruitCount", FruitCount);
    f("HandIconOnBasketEnablerCount", HandIconOnBasketEnablerCount);
    f("GlassPourStarted", GlassPourStarted);
    f("reportedNoSound", reportedNoSound_);
}

void HomeScreenManager::messages(Messages<HomeScreenManager>& m) {
    using H = HomeScreenManager;
    // The strings are the names by which tools reach these handlers; renaming a method leaves its
    // string as it is, and the string must go on matching what the tools send. The TriggerEnter
    // handlers also receive the object that was touched.
    m.on("CakePastryMouseDown", &H::CakePastryMouseDown);
    m.on("CakePastryMouseUp", &H::CakePastryMouseUp);
    m.on("CakePastryTriggerEnter", &H::CakePastryTriggerEnter);
    m.on("MedicinePillMouseDown", &H::MedicinePillMouseDown);
    m.on("MedicinePillMouseUp", &H::MedicinePillMouseUp);
    m.on("MedicinePillTriggerEnter", &H::MedicinePillTriggerEnter);
    m.on("FruitMouseDown", &H::FruitMouseDown);
    m.on("FruitMouseUp", &H::FruitMouseUp);
    m.on("FruitTriggerEnter", &H::FruitTriggerEnter);
    m.on("MixtureMachineMouseDown", &H::MixtureMachineMouseDown);
    m.on("FruitBasketMouseDown", &H::FruitBasketMouseDown);
    m.on("JuiceGlassMouseDown", &H::JuiceGlassMouseDown);
    m.on("JuiceGlassMouseUp", &H::JuiceGlassMouseUp);
    m.on("JuiceGlassTriggerEnter", &H::JuiceGlassTriggerEnter);
    m.on("AppleInHandMouseDown", &H::AppleInHandMouseDown);
    m.on("HeadPhoneMouseDown", &H::HeadPhoneMouseDown);
    m.on("HeadPhoneMouseUp", &H::HeadPhoneMouseUp);
    m.on("HeadPhoneTriggerEnter", &H::HeadPhoneTriggerEnter);
    m.on("iPodNextMouseDown", &H::iPodNextMouseDown);
    m.on("iPodNextMouseUp", &H::iPodNextMouseUp);
    m.on("iPodPreviousMouseDown", &H::iPodPreviousMouseDown);
    m.on("iPodPreviousMouseUp", &H::iPodPreviousMouseUp);
    m.on("iPodVolumeUpMouseDown", &H::iPodVolumeUpMouseDown);
    m.on("iPodVolumeUpMouseUp", &H::iPodVolumeUpMouseUp);
    m.on("iPodVolumeDownMouseDown", &H::iPodVolumeDownMouseDown);
    m.on("iPodVolumeDownMouseUp", &H::iPodVolumeDownMouseUp);
    m.on("iPodStopMouseDown", &H::iPodStopMouseDown);
    m.on("BellyColliderForFaceExpressionMouseDown", &H::BellyColliderForFaceExpressionMouseDown);
    m.on("BackButtonMouseDown", &H::BackButtonMouseDown);
    m.on("PlayButtonMouseDown", &H::PlayButtonMouseDown);
}

void HomeScreenManager::operations(Operations<HomeScreenManager>& o) {
    using H = HomeScreenManager;
    // The one plain function here; the others in this list are routines that wait between their
    // steps.
    o.on("EnableHandIconOnbasket", &H::EnableHandIconOnbasket);
    o.on("MakeNormalFace", &H::MakeNormalFace);
    o.on("MakeCakePastryEat", &H::MakeCakePastryEat);
    o.on("MakeMedicinePillEat", &H::MakeMedicinePillEat);
    o.on("MakeJuiceInMachine", &H::MakeJuiceInMachine);
    o.on("EnableGlassToDrink", &H::EnableGlassToDrink);
    o.on("MakeJuiceGlassBigger", &H::MakeJuiceGlassBigger);
    o.on("DrinkJuice", &H::DrinkJuice);
    o.on("MakeAppleDisappear", &H::MakeAppleDisappear);
    o.on("MakeiPodSystemOn", &H::MakeiPodSystemOn);
    o.on("MakeiPodSystemOff", &H::MakeiPodSystemOff);
}

// ---------------------------------------------------------------- the level and the sound hub

bool HomeScreenManager::levelIs(GamePlay::_2DLevelThings thing) const { return care::currentThing(*this) == thing; }

void HomeScreenManager::levelUp(float delay) { care::startLevelUp(*this, delay); }

// The result may be null, so each use in this class tests it first and the room plays on without
// that sound.
SoundManager* HomeScreenManager::sound() { return care::soundHub(*this, reportedNoSound_); }

// ---------------------------------------------------------------- first frame

void HomeScreenManager::Start() { startRoutine(OpenRoom()); }

Routine HomeScreenManager::OpenRoom() {
    setOn(FadeInOut, true);
    // A juice level opens in the kitchen, with the mother still shown as at home.
    const bool kitchen = levelIs(Thing::Fruit_Juice);
    // Exactly one of the two backgrounds, and one of the two sets of things, is on. For a juice
    // level the kitchen pair is on; for any other level the home pair is.
    setOn(HomeScreenBG, !kitchen);
    setOn(KitchenScreenBG, kitchen);
    setOn(TableStaffs, !kitchen);
    setOn(KitchenStaffs, kitchen);
    setOn(MomInHome, true);
    setOn(MomInKitchen, false);
    // Taken before the wait, while the tools still stand where the scene put them. The eating
    // routines and MakeiPodSystemOn send the tools back to these places, so a later reading could
    // record a dragged position.
    CakePastryInitPos = localPositionOf(CakePastryOnTable);
    MedicinePillInitPos = localPositionOf(MedicinePill);
    HeadPhoneOnTableInitPos = localPositionOf(HeadPhoneOnTable);
    co_await seconds(2);
    // The overlay's animator stays off until FruitBasketMouseDown switches it on again for the
    // change to the kitchen.
    enableAnimator(FadeInOut, false);
    setOn(FadeInOut, false);
}

Routine HomeScreenManager::MakeNormalFace(float timer) {
    // The closed eyes go at once, while the face itself changes only after the timer. The look is
    // not checked again after the wait: whatever the face shows by then is replaced by the normal
    // one. The callers in this class start the routine only when the face was normal before their
    // own expression.
    setOn(ClosedEye, false);
    co_await seconds(timer);
    mother().show(Look::Normal);
}

// ---------------------------------------------------------------- snacks and medicine

void HomeScreenManager::CakePastryMouseDown() {
    toolHeld(TutorialGlowInMouth, Tutorial, CakePastryTutorial);
}

void HomeScreenManager::CakePastryMouseUp() {
    toolLetGo(TutorialGlowInMouth, Tutorial);
}

void HomeScreenManager::CakePastryTriggerEnter(GameObject* coll) {
    // Contacts with anything but the face are ignored, so the hint and the glow stay while the
    // cake is still being dragged about.
    if (!coll || !coll->compareTag("FaceCollider")) return;
    setOn(TutorialGlowInMouth, false);
    // The cake goes home and comes back whatever the face shows; only the count below depends on
    // the expression.
    startRoutine(MakeCakePastryEat());
    // Only a cake eaten from the normal face counts.
    if (mother().showFromNormal(Look::NormalSmiley)) {
        startRoutine(MakeNormalFace(0.75f));
        // The counter is shared with the pills and with switching off the music player. Two pills
        // and one counted cake therefore reach 3 and complete a cake level.
        ++HandIconOnBasketEnablerCount;
        if (HandIconOnBasketEnablerCount >= 3 && levelIs(Thing::Cake_Pastry)) levelUp(0);
    }
    clearHint(Tutorial);
}

Routine HomeScreenManager::MakeCakePastryEat() {
    // The cake is sent to its start position first and switched on 0.75 s later, together with the
    // voice, so the next one appears in its usual place. The same wait is used for the face to
    // return to normal.
    putHome(CakePastryOnTable, CakePastryInitPos);
    co_await seconds(0.75f);
    if (SoundManager* s = sound()) s->PlayDeliciousVoiceSound();
    setOn(CakePastryOnTable, true);
}

void HomeScreenManager::MedicinePillMouseDown() {
    toolHeld(TutorialGlowInMouth, Tutorial, MedicinePillTutorial);
}

void HomeScreenManager::MedicinePillMouseUp() {
    toolLetGo(TutorialGlowInMouth, Tutorial);
}

void HomeScreenManager::MedicinePillTriggerEnter(GameObject* coll) {
    if (!coll || !coll->compareTag("FaceCollider")) return;
    SettingsStore& store = SettingsStore::current();
    // The stored tool name acts as a one-time ticket. It is replaced by "none" as soon as the pill
    // is accepted, so a second contact stops here until the name has been written again, and one
    // pill is not counted twice.
    if (store.getString("CurrentTriggerToolName") != "MedicinePillToEat") return;
    store.setString("CurrentTriggerToolName", "none");
    if (SoundManager* s = sound()) s->PlayMedicinePillSound();
    setOn(TutorialGlowInMouth, false);
    startRoutine(MakeMedicinePillEat());
    if (mother().showFromNormal(Look::Odd)) startRoutine(MakeNormalFace(0.75f));
    // A pill counts whatever the face shows.
    ++HandIconOnBasketEnablerCount;
    if (HandIconOnBasketEnablerCount >= 3 && levelIs(Thing::Cake_Pastry)) levelUp(0);
    clearHint(Tutorial);
}

Routine HomeScreenManager::MakeMedicinePillEat() {
    putHome(MedicinePill, MedicinePillInitPos);
    co_await seconds(0.75f);
    setOn(MedicinePill, true);
}

void HomeScreenManager::EnableHandIconOnbasket() {
    // The icon is moved in any case but shown only while the mother at home is active. The counter
    // starts again from 0 either way, so three more counted actions are needed before the next
    // call from MakeiPodSystemOff.
    setLocalPosition(HandIcon, HandIconOnBasketPos);
    if (isOn(MomInHome)) setOn(HandIcon, true);
    HandIconOnBasketEnablerCount = 0;
}

// ---------------------------------------------------------------- juice

void HomeScreenManager::FruitBasketMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    // OpenRoom switched the overlay's animator off, so it has to be enabled again for this change
    // of room.
    enableAnimator(FadeInOut, true);
    setOn(FadeInOut, true);
    setOn(HomeScreenBG, false);
    setOn(KitchenScreenBG, true);
    setOn(TableStaffs, false);
    setOn(KitchenStaffs, true);
    setOn(MomInHome, false);
    setOn(MomInKitchen, true);
    // Hidden while it is moved from the basket to the machine. MakeJuiceInMachine shows it there
    // once all the fruits are in.
    setOn(HandIcon, false);
    setLocalPosition(HandIcon, HandIconOnMixtureMachinePos);
}

void HomeScreenManager::FruitMouseDown() {
    toolHeld(TutorialGlowInJuiceMachine, Tutorial, FruitInBasketTutorial);
}

void HomeScreenManager::FruitMouseUp() {
    toolLetGo(TutorialGlowInJuiceMachine, Tutorial);
}

void HomeScreenManager::FruitTriggerEnter(GameObject* coll) {
    if (coll && coll->compareTag("MixtureMachine")) {
        SettingsStore& store = SettingsStore::current();
        if (store.hasKey("CurrentToolName")) {
            // The fruit being dragged: its press wrote its name.
            const std::string fruit = store.getString("CurrentToolName");
            // The fruit is looked up by name among the active objects, so two fruits sharing a
            // name could not be told apart. When none is found the failure is logged and the
            // machine still receives its juice step.
            if (GameObject* f = GameObject::find(fruit))
                f->setActive(false);
            else
                Log::write("HomeScreenManager: no active object is named \"" + fruit +
                           "\", so no fruit leaves the room; give each fruit a name of its own");
        }
        setOn(TutorialGlowInJuiceMachine, false);
        // The touched object is handed on because the routine later needs its parent, where the
        // machine's animator is looked for.
        startRoutine(MakeJuiceInMachine(coll));
    }
    // Runs for every contact, also one with something other than the machine.
    clearHint(Tutorial);
}

Routine HomeScreenManager::MakeJuiceInMachine(GameObject* Mixture) {
    const Ref<GameObject> machine = Mixture;  // it may be gone after the wait
    co_await seconds(0.05f);
    Log::write(std::to_string(FruitCount));
    // The count before the increment picks the slice: the first fruit shows slice 0, the second
    // slice 1. The range check lets the room have fewer slices than fruits.
    if (FruitCount >= 0 && FruitCount < static_cast<int>(SlicedFruits.size()))
        setOn(SlicedFruits[static_cast<std::size_t>(FruitCount)], true);
    if (SoundManager* s = sound()) s->PlayTickSound();
    ++FruitCount;
    // Until the last fruit is in, the routine ends here. With three fruits the first two calls
    // leave with counts 1 and 2, and the third goes on with 3.
    if (FruitCount < static_cast<int>(Fruits.size())) co_return;

    if (SoundManager* s = sound()) s->PlayMixtureMachineSound();
    Log::write("StartJuicing");
    setOn(JuiceLid, true);
    if (GameObject* juice = JuiceInMachine.get()) {
        // Only the height of the juice is set; its width and depth keep the values from the scene.
        glm::vec3 s = juice->transform().localScale();
        juice->transform().setLocalScale({s.x, 0.66f, s.z});
    }
    if (GameObject* m = machine.get()) {
        // The collider that was touched is a child of the machine, so the animator and the
        // rotation belong to its parent. The rotation is reset to identity even when the parent
        // has no animator.
        if (Transform* parent = m->transform().parent()) {
            if (Animator* a = parent->gameObject().getComponent<Animator>()) {
                // Switching it on and off again leaves the machine at rest, upright.
                a->setEnabled(true);
                a->setEnabled(false);
            }
            parent->setLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    // The last slice goes before the one-second wait; any others stay until
    // MixtureMachineMouseDown clears them all.
    if (!SlicedFruits.empty()) setOn(SlicedFruits.back(), false);
    co_await seconds(1);

    Log::write("Here");
    // Glass, hand icon and the machine's collider come on together after the wait, so the machine
    // can be touched only when there is a glass to pour into.
    setOn(GlassParent, true);
    if (SoundManager* s = sound()) stop(s->MixtureMachineSound);
    setOn(HandIcon, true);  // now over the machine
    enableBox(MixtureMachineParent, true);
}

void HomeScreenManager::MixtureMachineMouseDown() {
    setOn(HandIcon, false);
    // Clears every slice, including those that MakeJuiceInMachine left showing.
    for (const Ref<GameObject>& slice : SlicedFruits) setOn(slice, false);
    if (Animator* a = componentOf<Animator>(MixtureMachineParent)) {
        a->setEnabled(true);
        a->setBool("TouchedOnMixture", true);
    }
    enableBox(MixtureMachineParent, false);  // the machine takes no further touches
    // Starts the glass's own animation; JuiceGlassMouseDown switches it off again when the glass
    // is picked up.
    enableAnimator(GlassParent, true);
    // The pour fills the glass; only then does it take touches. Once, and only for made juice.
    if (!GlassPourStarted && FruitCount >= static_cast<int>(Fruits.size())) {
        GlassPourStarted = true;
        startRoutine(EnableGlassToDrink());
    }
    // The juice level is credited at this touch, not after drinking. The delay is 5 here, while
    // the other completions in this class pass 0.
    if (levelIs(Thing::Fruit_Juice)) levelUp(5);
}

Routine HomeScreenManager::EnableGlassToDrink() {
    // One second passes before the pouring sound, which then runs for three. The glass takes
    // touches four seconds after the start, together with the icon that points to it.
    co_await seconds(1);
    if (SoundManager* s = sound()) s->PlayJuicePourSound();
    co_await seconds(3);
    if (SoundManager* s = sound()) stop(s->JuicePourSound);
    enableBox(GlassParent, true);
    setOn(HandIconJuiceGlass, true);
}

void HomeScreenManager::JuiceGlassMouseDown() {
    Log::write("DD");
    setOn(TutorialGlowInMouth, true);
    // The glass's animation is stopped before its size is changed by hand below.
    enableAnimator(GlassParent, false);
    // White leaves the sprite untinted, so the juice shows in its own colours from here on.
    if (auto* r = componentOf<SpriteRenderer>(JuiceInGlass)) r->color = Color::white();
    // Shrunk while held; MakeJuiceGlassBigger undoes this after the release. Since 0.7 times 1.43
    // is 1.001, ten such rounds leave the glass only about one percent larger.
    scaleBy(GlassParent, 0.7f);
    setOn(HandIconJuiceGlass, false);
}

void HomeScreenManager::JuiceGlassMouseUp() {
    setOn(TutorialGlowInMouth, false);
    // The growing is left to a routine because the contact with the face may arrive around the
    // same moment as the release. Its short wait gives JuiceGlassTriggerEnter time to make the
    // glass undraggable first.
    startRoutine(MakeJuiceGlassBigger());
    setOn(HandIconJuiceGlass, true);
}

Routine HomeScreenManager::MakeJuiceGlassBigger() {
    co_await seconds(0.05f);
    // Once at the mouth the glass is no longer draggable and stays small until hidden.
    if (auto* tool = componentOf<ToolButton>(GlassParent); tool && tool->Draggable) scaleBy(GlassParent, 1.43f);
}

void HomeScreenManager::JuiceGlassTriggerEnter(GameObject* coll) {
    Log::write("JuiceFace");
    if (!coll || !coll->compareTag("FaceCollider")) return;
    setOn(TutorialGlowInMouth, false);
    // This is the mark that MakeJuiceGlassBigger tests after its wait, so it must be set during
    // the contact and not later in DrinkJuice.
    if (auto* tool = componentOf<ToolButton>(GlassParent)) tool->Draggable = false;
    Log::write("JuiceFace121212");
    // Destroyed and not merely hidden, because JuiceGlassMouseUp would switch a hidden icon on
    // again.
    if (GameObject* hand = HandIconJuiceGlass.get()) destroy(*hand);
    startRoutine(DrinkJuice());
}

Routine HomeScreenManager::DrinkJuice() {
    co_await seconds(0.05f);
    Log::write("Drinks");
    // Set whatever the face shows, unlike the snacks, which change it only from normal. No
    // MakeNormalFace follows, since this routine sets the final look itself.
    mother().show(Look::Drink);
    enableAnimator(Lips, true);
    if (SoundManager* s = sound()) s->PlayJuiceDrinkSound();
    // The drinking glass replaces the one that was dragged for the 2.5 seconds of the drink.
    setOn(GlassDrink, true);
    setOn(GlassParent, false);
    co_await seconds(2);
    co_await seconds(0.5f);
    // The room selection unlocks the clinic once the home room's juice is drunk.
    SettingsStore::current().setString("PlayedHomeScene", "Yes");
    setOn(GlassDrink, false);
    setOn(AppleInHand, false);
    setOn(NeedCheckUpPanel, true);
    setOn(KitchenStaffs, false);
    if (SoundManager* s = sound()) stop(s->JuiceDrinkSound);
    mother().show(Look::NormalSmiley);  // it stays so
}

void HomeScreenManager::AppleInHandMouseDown() {
    startRoutine(MakeAppleDisappear());
    // The bite sound and the missing apple come with every touch, but the face joins in only from
    // normal. It recovers after 0.75 s, half the time the apple is away.
    if (mother().showFromNormal(Look::Drink)) startRoutine(MakeNormalFace(0.75f));
}

Routine HomeScreenManager::MakeAppleDisappear() {
    if (SoundManager* s = sound()) s->PlayAppleEatSound();
    setOn(AppleInHand, false);
    // The collider is switched off along with the object and comes back with it, so the apple
    // cannot be eaten again during the 1.5 seconds.
    enableBox(AppleInHand, false);
    co_await seconds(1.5f);
    setOn(AppleInHand, true);
    enableBox(AppleInHand, true);
}

// ---------------------------------------------------------------- music player and belly

void HomeScreenManager::HeadPhoneMouseDown() {
    toolHeld(TutorialGlowInBelly, Tutorial, HeadPhoneTutorial);
}

void HomeScreenManager::HeadPhoneMouseUp() {
    toolLetGo(TutorialGlowInBelly, Tutorial);
}

void HomeScreenManager::HeadPhoneTriggerEnter(GameObject* coll) {
    // The headphones count only on the belly; the face, which takes cakes and pills, has no effect
    // here.
    if (!coll || !coll->compareTag("BellyCollider")) return;
    setOn(TutorialGlowInBelly, false);
    startRoutine(MakeiPodSystemOn());
    clearHint(Tutorial);
}

Routine HomeScreenManager::MakeiPodSystemOn() {
    // Stopped before the rhymes begin, so the two do not play over each other. MakeiPodSystemOff
    // brings the background music back.
    if (SoundManager* s = sound()) stop(s->BackGroundMusic);
    // No timer follows: the smile is meant to last through the music, and MakeiPodSystemOff
    // returns the face to normal.
    mother().show(Look::NormalSmiley);
    if (Animator* a = componentOf<Animator>(iPodSystemPanel)) a->setBool("SwitchOff", false);
    setOn(HeadPhoneOnTable, false);
    setOn(iPodOnTable, false);
    setOn(HeadPhoneOnBelly, true);
    setOn(iPodSystemPanel, true);
    // Starts with step 0; the next and previous buttons pass 1 and -1 to the same call.
    if (SoundManager* s = sound()) s->PlayRhymesSound(0);
    // Home again, drawn behind the table until it is picked up once more.
    setLocalPosition(HeadPhoneOnTable, HeadPhoneOnTableInitPos);
    if (auto* r = componentOf<SpriteRenderer>(HeadPhoneOnTable)) r->sortingOrder = -10;
    // The basket is the way to the kitchen, so it takes no touches while the music player is open.
    // MakeiPodSystemOff enables it again.
    if (BoxCollider2D* basket = FruitBasketCollider.get()) basket->setEnabled(false);
    co_await seconds(0.75f);
}

Routine HomeScreenManager::MakeiPodSystemOff() {
    if (SoundManager* s = sound()) s->PlayBackgroundMusic();
    mother().show(Look::Normal);
    // The panel stays active for another half second so that its switch-off animation can be seen;
    // it is hidden only after the wait.
    if (Animator* a = componentOf<Animator>(iPodSystemPanel)) a->setBool("SwitchOff", true);
    setOn(HeadPhoneOnBelly, false);
    if (SoundManager* s = sound()) stop(s->RhymesSound);
    co_await seconds(0.5f);
    setOn(HeadPhoneOnTable, true);
    setOn(iPodOnTable, true);
    if (BoxCollider2D* basket = FruitBasketCollider.get()) basket->setEnabled(true);
    setOn(iPodSystemPanel, false);
    co_await seconds(0.5f);
    // A finished music session counts like a cake or a pill. With the counter at 2 this makes 3,
    // so the hand icon moves to the basket and the counter goes back to 0.
    ++HandIconOnBasketEnablerCount;
    if (HandIconOnBasketEnablerCount > 2) EnableHandIconOnbasket();
}

void HomeScreenManager::iPodNextMouseDown() {
    setOn(iPodNextPressed, true);
    // The song changes on the press; the release only hides the pressed picture. The other player
    // buttons with a pressed picture work the same way.
    if (SoundManager* s = sound()) s->PlayRhymesSound(1);
}
void HomeScreenManager::iPodNextMouseUp() { setOn(iPodNextPressed, false); }

void HomeScreenManager::iPodPreviousMouseDown() {
    setOn(iPodBackPressed, true);
    if (SoundManager* s = sound()) s->PlayRhymesSound(-1);
}
void HomeScreenManager::iPodPreviousMouseUp() { setOn(iPodBackPressed, false); }

void HomeScreenManager::iPodVolumeUpMouseDown() {
    setOn(iPodVolumeUpPressed, true);
    changeVolume(0.2f);
}
void HomeScreenManager::iPodVolumeUpMouseUp() { setOn(iPodVolumeUpPressed, false); }

void HomeScreenManager::iPodVolumeDownMouseDown() {
    setOn(iPodVolumeDownPressed, true);
    changeVolume(-0.2f);
}
void HomeScreenManager::iPodVolumeDownMouseUp() { setOn(iPodVolumeDownPressed, false); }

void HomeScreenManager::changeVolume(float step) {
    SoundManager* s = sound();
    // A missing hub and a hub without a rhymes source both end here as null; only the second is
    // logged in this function.
    AudioSource* rhymes = s ? s->RhymesSound.get() : nullptr;
    if (!rhymes) {
        if (s) Log::write("HomeScreenManager: the SoundManager has no RhymesSound, so the volume stays");
        return;
    }
    rhymes->setVolume(rhymes->volume() + step);  // the source keeps it within 0..1
    // Bars 0..n are lit: volume 0 shows one bar, 0.8 and 1 show all five.
    const int n = Mathf::roundToInt(rhymes->volume() / 0.2f);
    // Going up from 0.8 gives volume 1 and n = 5, which is held at 4, the fifth bar. Going down
    // from 1 gives 0.8 and n = 4, so all five stay lit, and the next step down puts one out.
    const int last = step > 0 ? std::min(n, 4) : n;
    for (std::size_t i = 0; i < VolumeBar.size(); ++i) setOn(VolumeBar[i], static_cast<int>(i) <= last);
}

void HomeScreenManager::iPodStopMouseDown() {
    // The routine takes a second to finish its work; the level-up below is requested without
    // waiting for it.
    startRoutine(MakeiPodSystemOff());
    levelUp(0);  // switching the player off completes any level of the room
}

void HomeScreenManager::BellyColliderForFaceExpressionMouseDown() {
    // The laugh itself takes the face away from normal, so further touches do nothing until the
    // 1.75 s timer has restored it.
    if (!mother().isNormal()) return;
    if (SoundManager* s = sound()) s->PlayBellySound();
    mother().show(Look::BigSmiley);
    startRoutine(MakeNormalFace(1.75f));
}

// ---------------------------------------------------------------- navigation

void HomeScreenManager::BackButtonMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    // From the living room back to the room selection; from the kitchen the home room anew.
    SceneManager::loadSceneAsync(isOn(MomInHome) ? 1 : 2);
}

void HomeScreenManager::PlayButtonMouseDown() {
    if (SoundManager* s = sound()) s->PlayButtonSound();
    SceneManager::loadSceneAsync(3);
}

}  // namespace ovalune
