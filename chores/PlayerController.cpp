// PlayerController: the action dispatch, the hands, the chore sequences and the scripted endings.
#include "chores/PlayerController.h"

#include <string_view>
#include <unordered_map>

#include "chores/Arrow.h"
#include "chores/IKHands.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/BipedIKSolver.h"
#include "engine/packages/HandPose.h"
#include "engine/packages/MeleeManager.h"
#include "engine/packages/ThirdPersonHooks.h"
#include "engine/packages/TriggerAction.h"
#include "engine/physics/Collider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"
#include "screens/GlobalValue.h"

namespace ovalune {

// Turns the name of a used action spot into a timed chore routine and runs the level's ending
// afterwards. The package hooks reach the live instance, PerformAction looks the name up and
// starts the routine, and many routines hand over to LevelActions or BlackScreenWait. The routines
// share itemCol, the spot last stood in, and isPicked, isServe and isWatering, which Update and
// LevelActions read between their waits. Because a routine can resume seconds later, level data is
// mostly fetched again after a wait, and the order of steps around each wait matters.
OVALUNE_REGISTER_COMPONENT(PlayerController)

Ref<PlayerController> PlayerController::instance;

namespace {

using Thing = GamePlay::_3DLevelThings;

// An empty reference is skipped, so the chores pass optional scene objects here without testing
// them first.
void setOn(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}

// Looked up again on each call and nullptr without a GamePlay, so a caller that has waited should
// ask again instead of keeping the old pointer.
GamePlay::Levels* currentLevel() {
    GamePlay* g = GamePlay::instance.get();
    return g ? g->currentLevel() : nullptr;
}

/// The current level's chore data, or nullptr outside a level.
GamePlay::LevelData* levelData() {
    GamePlay::Levels* l = currentLevel();
    return l ? &l->levelData : nullptr;
}

}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

void PlayerController::fields(Fields& f) {
    f("btnAction", btnAction);
    f("fakeWeapon", fakeWeapon);
    f("putDownPos", putDownPos);
    f("itemCol", itemCol);
    f("isPicked", isPicked);
    f("SleepingDad", SleepingDad);
    f("wakeUpDad", wakeUpDad);
    f("dad_goodbye", dad_goodbye);
    f("chickenFoodParticles", chickenFoodParticles);
    f("petDog", petDog);
    f("Level9Cat", Level9Cat);
    f("Level13Door", Level13Door);
    f("Level13IdleGuests", Level13IdleGuests);
    f("Level13TakingTea", Level13TakingTea);
    f("Level15Cake", Level15Cake);
    f("Level15Action", Level15Action);
    f("Level15Serve", Level15Serve);
    f("MarketLevelPayoutActon", MarketLevelPayoutActon);
    f("swings", swings);
    f("swingKids", swingKids);
    f("schoolKids", schoolKids);
    f("schoolKids_Welcome", schoolKids_Welcome);
    f("Chickens", Chickens);
    f("rightHand", rightHand);
    f("leftHand", leftHand);
    f("isServe", isServe);
    f("isWatering", isWatering);
    f("reportedNoSolver", reportedNoSolver_);
    f("reportedNoHandPose", reportedNoHandPose_);
    f("reportedNoSpot", reportedNoSpot_);
}

void PlayerController::statics(Fields& f) { f("instance", instance); }

void PlayerController::operations(Operations<PlayerController>& o) {
    using P = PlayerController;
    o.on("PerformAction", &P::PerformAction);
    o.on("ShowActionButton", &P::ShowActionButton);
    o.on("HideActionButton", &P::HideActionButton);
    o.on("HandsEffector", &P::HandsEffector);
    o.on("IKSolverFun", &P::IKSolverFun);
    o.on("ActiveInActiveObjs", &P::ActiveInActiveObjs);
    o.on("LevelUpCam", &P::LevelUpCam);
    o.on("LevelActions", &P::LevelActions);
    o.on("OpenDoor", &P::OpenDoor);
    o.on("PickUpItem", &P::PickUpItem);
    o.on("PayOut", &P::PayOut);
    o.on("PutDownItem", &P::PutDownItem);
    o.on("Cook", &P::Cook);
    o.on("Clean", &P::Clean);
    o.on("LightFire", &P::LightFire);
    o.on("Watering", &P::Watering);
    o.on("Idle", &P::Idle);
    o.on("OpenFridge", &P::OpenFridge);
    o.on("CarryRecieve", &P::CarryRecieve);
    o.on("WakeUp", &P::WakeUp);
    o.on("BlackScreenWait", &P::BlackScreenWait);
}

Collider* PlayerController::spotUnderFoot() const { return itemCol.get(); }

// ---------------------------------------------------------------- lifecycle

void PlayerController::Awake() {
    // The character package reaches the game through these slots; each finds the live mother.
    ThirdPersonHooks::showActionButton = [] {
        if (PlayerController* p = instance.get()) p->ShowActionButton();
    };
    ThirdPersonHooks::hideActionButton = [] {
        if (PlayerController* p = instance.get()) p->HideActionButton();
    };
    ThirdPersonHooks::performAction = [](TriggerAction* spot) {
        if (PlayerController* p = instance.get()) p->PerformAction(spot);
    };
}

void PlayerController::Start() {
    // The grip pull stays off until PickUpItem turns it on. An item held from the start uses the
    // full-body solver below instead.
    setIKHands(false);
    instance = this;
    HideActionButton();

    GamePlay::Levels* lvl = currentLevel();
    if (lvl && lvl->levelData.itemEquipped) {
        // The level starts with the item in her hands.
        setOn(lvl->levelData.pickUpItems, true);
        // Targets come first, then the weight that makes the solver follow them. isPicked stays
        // false on this path, so LevelActions does not take her for still carrying.
        HandsEffector(lvl->levelData.IkPosLeft.get(), lvl->levelData.IkPosRight.get());
        IKSolverFun(1);
    } else {
        IKSolverFun(0);
    }
    if (lvl && lvl->_3DlvlThing == Thing::GuestLevel) {
        // The door stands open for the guests.
        Animator* door = Level13Door ? Level13Door.get()->getComponent<Animator>() : nullptr;
        if (door)
            door->play("DoorOpenOut");
        else
            Log::write(transform().path() + ": PlayerController has no Level13Door with an Animator to open for the guests");
    }
    if (lvl) {
        // Switching on comes before destroying, so an object that stands in both lists ends up
        // destroyed.
        ActiveInActiveObjs(lvl->levelData.activeObjs, true);
        ActiveInActiveObjs(lvl->levelData.inActivesObjs, false);
    }
}

void PlayerController::OnDestroy() {
    // Cleared only if it still points here: when another mother has already taken the slot, her
    // reference must survive this one's removal.
    if (instance.get() == this) instance = nullptr;
}

void PlayerController::Update() {
    // PerformAction raises these flags and the matching chore lowers them after its wait, so the
    // glide lasts 0.65 s for serving and 1 s for watering.
    if (!isServe && !isWatering) return;
    GamePlay::LevelData* d = levelData();
    GameObject* item = d ? d->pickUpItems.get() : nullptr;
    GameObject* to = d ? d->equipedItemNewPos.get() : nullptr;
    if (!item || !to) return;
    // A fixed share per frame, not per second: the glide is quicker at higher frame rates.
    Transform& t = item->transform();
    // Each frame covers a tenth of what is left: an item 1 unit away is 0.9 away after one frame,
    // 0.81 after two and about 0.35 after ten. It closes in on the place without a final snap.
    t.setPosition(glm::mix(t.position(), to->transform().position(), kGlide));
    if (isWatering) t.setRotation(glm::slerp(t.rotation(), to->transform().rotation(), kGlide));
}

void PlayerController::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject().compareTag("End")) return;
    // Gone a moment later, so walking on inside it does not finish the level twice.
    destroy(other->gameObject(), kRemoveDelay);
    if (GamePlay* g = GamePlay::instance.get())
        startRoutine(g->ILevelUp(0));
    else
        Log::write(transform().path() + ": an \"End\" volume was reached without a GamePlay; nothing to complete");
}

void PlayerController::OnTriggerStay(Collider* other) {
    // The last volume to report wins, whatever its tag, and leaving one does not clear it. The
    // chores therefore act on this reference until another volume reports or its object is gone.
    if (other) itemCol = other;
}

// ---------------------------------------------------------------- action button and dispatch

void PlayerController::ShowActionButton() { setOn(btnAction, true); }
void PlayerController::HideActionButton() { setOn(btnAction, false); }

void PlayerController::PerformAction(TriggerAction* triggerAction) {
    // The hook may pass nullptr, so this test has to come before the name is read.
    if (!triggerAction) {
        Log::write("PerformAction: the action spot is gone; nothing to do");
        return;
    }
    const std::string& name = triggerAction->animationName;
    Log::write(name);
    if (name.empty()) return;

    using ChoreStart = Routine (*)(PlayerController&);
    // Exact, case-sensitive names; a name outside the table does nothing.
    static const std::unordered_map<std::string_view, ChoreStart> chores = {
        {"DoorOpen", [](PlayerController& p) { return p.OpenDoor("DoorOpen"); }},
        {"DoorOpenOut", [](PlayerController& p) { return p.OpenDoor("DoorOpenOut"); }},
        {"Pick", [](PlayerController& p) { return p.PickUpItem(); }},
        {"Payout", [](PlayerController& p) { return p.PayOut(); }},
        {"Put", [](PlayerController& p) { return p.PutDownItem(true); }},
        {"Serve",
         [](PlayerController& p) {
             // Set before the routine starts, so that Update moves the item during the routine's
             // 0.65 s wait. Without an equipped item there is no glide, but PutDownItem still
             // runs.
             if (GamePlay::LevelData* d = levelData(); d && d->itemEquipped) p.isServe = true;
             return p.PutDownItem(false);
         }},
        {"Cook", [](PlayerController& p) { return p.Cook(); }},
        {"Clean", [](PlayerController& p) { return p.Clean(); }},
        {"Fire", [](PlayerController& p) { return p.LightFire(); }},
        {"Idle", [](PlayerController& p) { return p.Idle(); }},
        {"Watering",
         [](PlayerController& p) {
             // The glide and the food particles need an equipped item; the chore itself and its
             // ending run either way.
             if (GamePlay::LevelData* d = levelData(); d && d->itemEquipped) {
                 p.isWatering = true;
                 setOn(p.chickenFoodParticles, true);
             }
             return p.Watering();
         }},
        {"OpenFridge", [](PlayerController& p) { return p.OpenFridge("OpenFridge"); }},
        {"Take", [](PlayerController& p) { return p.CarryRecieve(); }},
        {"WakeUp", [](PlayerController& p) { return p.WakeUp(); }},
    };
    auto it = chores.find(name);
    if (it != chores.end()) startRoutine(it->second(*this));
}

// ---------------------------------------------------------------- hands

BipedIKSolver* PlayerController::solver() {
    // Her own object is tried before its children, and the result is not cached, so a solver added
    // later is found on the next call.
    BipedIKSolver* s = getComponent<BipedIKSolver>();
    if (!s) s = getComponentInChildren<BipedIKSolver>(true);
    if (!s)
        reportOnce(reportedNoSolver_,
                   transform().path() + ": PlayerController finds no BipedIKSolver; the hands follow their animation");
    return s;
}

void PlayerController::HandsEffector(Transform* leftPos, Transform* rightPos) {
    // This sets only where the hands go. How strongly they follow is the weight set by
    // IKSolverFun, so taking or releasing an item needs both calls.
    if (BipedIKSolver* s = solver()) {
        s->setLeftHandTarget(leftPos);
        s->setRightHandTarget(rightPos);
    }
}

void PlayerController::IKSolverFun(float val) {
    if (BipedIKSolver* s = solver()) s->setIKPositionWeight(val);
    GamePlay::LevelData* d = levelData();
    // An exact comparison works because the callers pass the literals 0 and 1. A value such as 0.5
    // would give the solver half weight but release the finger pose.
    bool posed = val == 1.0f;
    auto pose = [&](const Ref<Transform>& hand, Transform* grip) {
        HandPose* hp = hand ? hand.get()->getComponent<HandPose>() : nullptr;
        if (!hp) {
            // Both hands share one flag, so a second hand without a HandPose adds no further line
            // to the log.
            reportOnce(reportedNoHandPose_,
                       transform().path() + ": PlayerController needs rightHand and leftHand with a HandPose each; the fingers keep their animation");
            return;
        }
        hp->setPoseRoot(posed ? grip : nullptr);
    };
    // The fingers take their pose from the level's grips, not from the targets last given to
    // HandsEffector. Outside a level the grip is nullptr, which clears the pose even at weight 1.
    pose(rightHand, d ? d->IkPosRight.get() : nullptr);
    pose(leftHand, d ? d->IkPosLeft.get() : nullptr);
}

void PlayerController::setIKHands(bool on) {
    if (IKHands* h = getComponent<IKHands>()) h->setEnabled(on);
}

void PlayerController::ActiveInActiveObjs(const std::vector<Ref<GameObject>>& arrayObj, bool isActive) {
    // A copy: destroying may reach the list being walked (a level's own activeObjs).
    std::vector<Ref<GameObject>> objs = arrayObj;
    for (const Ref<GameObject>& r : objs) {
        GameObject* g = r.get();
        if (!g) continue;  // already removed (an earlier pass destroyed it): nothing to do
        if (isActive)
            g->setActive(true);
        else
            destroy(*g);
    }
}

void PlayerController::LevelUpCam() {
    GamePlay* g = GamePlay::instance.get();
    GamePlay::LevelData* d = levelData();
    // Without an end camera the view stays as it is, so endings can call this for any level.
    if (g && d && d->levelUpCam) g->iCamSwitchOff(d->levelUpCam.get());
}

void PlayerController::faceTowards(const Transform& target) {
    // Only the horizontal direction counts: a target 3 units ahead and 1.5 up gives (0, 0, 3)
    // after the height is dropped.
    glm::vec3 to = target.position() - transform().position();
    to.y = 0;  // she stays upright
    // A target directly above or at her own position leaves a near-zero vector, which cannot be
    // normalized to a direction; she then keeps her rotation.
    if (glm::length(to) > 1e-4f) transform().setRotation(Mathf::lookRotation(glm::normalize(to)));
}

void PlayerController::reportOnce(bool& reported, const std::string& line) {
    // The caller's flag belongs to one kind of message, so each kind is logged once per component
    // and does not flood the log on repeated calls.
    if (!reported) Log::write(line);
    reported = true;
}

void PlayerController::removeSpot() {
    Collider* c = itemCol.get();
    if (!c) {
        reportOnce(reportedNoSpot_, transform().path() + ": PlayerController stands in no action spot; nothing to remove");
        return;
    }
    // The whole object of the spot goes, not just its collider. Until the delay has passed itemCol
    // can still resolve to it.
    destroy(c->gameObject(), kRemoveDelay);
}

// ---------------------------------------------------------------- chores

Routine PlayerController::OpenDoor(std::string animName) {
    // The spot is read after this wait, so the animation goes to whatever itemCol holds two
    // seconds on. The spot is not removed, which leaves the door usable again.
    co_await seconds(2);
    Collider* c = itemCol.get();
    Animator* a = c ? c->gameObject().getComponentInParent<Animator>() : nullptr;
    if (a)
        a->play(animName);
    else
        Log::write("OpenDoor: the door spot has no Animator on it or above it to play \"" + animName + "\"");
}

Routine PlayerController::PickUpItem() {
    setOn(MarketLevelPayoutActon, true);
    // A shared counter that CarryRecieve also advances, once per item taken.
    ++Arrow::index;
    setIKHands(true);
    // The collider is switched off at once so the spot is not used again during the wait. Its
    // object has to last until then, because the item to remove is found as its parent.
    if (Collider* c = itemCol.get()) c->setEnabled(false);
    co_await seconds(0.65);
    if (Collider* c = itemCol.get()) {
        // The spot belongs to the item: both go.
        if (Transform* parent = c->transform().parent())
            destroy(parent->gameObject(), kRemoveDelay);
        else
            Log::write("PickUpItem: the spot " + c->transform().path() + " has no item above it to take away");
    } else {
        reportOnce(reportedNoSpot_, transform().path() + ": PlayerController stands in no action spot; nothing to remove");
    }
    // The held weapon and the level's carried item appear in the same step that orders the item's
    // removal, so the item seems to move into her hands.
    setOn(fakeWeapon, true);
    if (MeleeManager* m = getComponent<MeleeManager>()) m->setRightWeapon(fakeWeapon.get());
    if (GamePlay::LevelData* d = levelData()) setOn(d->pickUpItems, true);
    // Set only after the 0.65 s wait, so carrying() is still false while the pick-up animation
    // runs.
    isPicked = true;
}

Routine PlayerController::PayOut() {
    GamePlay* g = GamePlay::instance.get();
    // Raised before the two-second wait, so the stop already holds while she pays.
    if (g) g->timeStop = true;
    // She pays with all her coins; stored at once.
    GlobalValue::setSavedCoins(0);
    SettingsStore::current().save();
    // The text is read back after the coins were set to 0, so this order is what makes the total
    // show the new balance.
    if (g)
        if (Text* t = g->txt_totalScore.get()) t->text = std::to_string(GlobalValue::SavedCoins());
    removeSpot();
    co_await seconds(2);
    startRoutine(LevelActions());
}

Routine PlayerController::PutDownItem(bool isPrefab) {
    removeSpot();
    co_await seconds(0.65);
    // LevelActions looks at isPicked 0.1 s from now, after the steps below.
    startRoutine(LevelActions());
    setOn(fakeWeapon, false);
    if (MeleeManager* m = getComponent<MeleeManager>()) m->clearRightWeapon();
    GamePlay::LevelData* d = levelData();
    // putDownPrefab has two roles: "Put" copies it as a template at putDownPos, while "Serve"
    // switches that same object on where it already stands.
    if (isPrefab) {
        GameObject* tmpl = d ? d->putDownPrefab.get() : nullptr;
        Transform* at = putDownPos.get();
        if (!tmpl)
            Log::write("PutDownItem: the level has no putDownPrefab to put down; her hands are emptied all the same");
        else if (!at)
            Log::write("PutDownItem: PlayerController has no putDownPos to put " + tmpl->name() + " at");
        else
            instantiate(*tmpl, at->position(), at->rotation());
        HandsEffector(nullptr, nullptr);
    } else {
        // Ends the glide before the carried item is switched off further down.
        isServe = false;
        // With false the level is not completed here, so the 3.5 goes unused; completion is left
        // to LevelActions.
        startRoutine(BlackScreenWait(false, 3.5f));
        HandsEffector(nullptr, nullptr);
        if (d) {
            setOn(d->putDownPrefab, true);
            setOn(d->item, true);
        }
    }
    IKSolverFun(0);
    if (d) setOn(d->pickUpItems, false);
    // This must happen within 0.1 s of starting LevelActions. If a longer wait came between them,
    // the dog, chicken and cat endings would see her still carrying and would not complete the
    // level.
    isPicked = false;
    setIKHands(false);
}

Routine PlayerController::Cook() {
    removeSpot();
    co_await seconds(1);
    startRoutine(BlackScreenWait(true, 3.5f));
    co_await seconds(1);
    // The screen turns black 1 s into the chore and clears at 5 s, so the camera change and the
    // meal at 2 s happen behind it.
    LevelUpCam();
    if (GamePlay::LevelData* d = levelData()) setOn(d->item, true);  // the cooked meal
}

Routine PlayerController::Clean() {
    removeSpot();
    co_await seconds(1);
    startRoutine(BlackScreenWait(true, 3.5f));
}

Routine PlayerController::LightFire() {
    removeSpot();
    co_await seconds(1);
    // The fire itself is switched on by the ending, in the LightUpFireLevel case.
    startRoutine(LevelActions());
}

Routine PlayerController::Watering() {
    removeSpot();
    co_await seconds(1);
    // Stops the glide. At 60 frames per second the one-second wait leaves about 0.2 percent of the
    // distance, since 0.9 to the power 60 is about 0.002.
    isWatering = false;
    startRoutine(LevelActions());
}

Routine PlayerController::Idle() {
    removeSpot();
    co_await seconds(1);
    startRoutine(BlackScreenWait(true, 3.5f));
    // Runs beside this routine: the ending acts 0.1 s from now, while the steps below wait two
    // seconds.
    startRoutine(LevelActions());
    co_await seconds(2);  // the screen is black now
    setOn(dad_goodbye, false);
    GamePlay::LevelData* d = levelData();
    if (d) {
        // Start already switched these objects on; their animators are enabled only now, for the
        // farewell.
        for (const Ref<GameObject>& r : d->activeObjs)
            if (GameObject* g = r.get())
                if (Animator* a = g->getComponent<Animator>()) a->setEnabled(true);
        if (Transform* wave = d->lookAtObjLvlEnd.get()) {
            faceTowards(*wave);
            if (Animator* a = getComponent<Animator>()) a->play("Hello");
        }
    }
    for (const Ref<GameObject>& k : schoolKids) setOn(k, false);
    if (d) ActiveInActiveObjs(d->inActivesObjs, false);
}

Routine PlayerController::OpenFridge(std::string animName) {
    co_await seconds(2);
    // Comes on even if the fridge has no Animator, so the level can go on without the animation.
    setOn(Level15Action, true);
    Collider* c = itemCol.get();
    if (Animator* a = c ? c->gameObject().getComponentInParent<Animator>() : nullptr) a->play(animName);
}

Routine PlayerController::CarryRecieve() {
    ++Arrow::index;
    GamePlay::LevelData* d = levelData();
    // "Serve" and "Watering" test this flag before they let the item glide, so it has to be set
    // before either is used.
    if (d) d->itemEquipped = true;
    setOn(Level15Serve, true);
    removeSpot();
    co_await seconds(0.65);
    // Fetched again because the level may have changed during the wait.
    d = levelData();
    HandsEffector(d ? d->IkPosLeft.get() : nullptr, d ? d->IkPosRight.get() : nullptr);
    IKSolverFun(1);
    if (d) setOn(d->pickUpItems, true);
    setOn(Level15Cake, false);  // the cake moves from the counter to her hands
}

Routine PlayerController::WakeUp() {
    removeSpot();
    co_await seconds(0.5);
    startRoutine(BlackScreenWait(true, 6));
    co_await seconds(2);
    if (GamePlay::LevelData* d = levelData()) {
        // The lists swap their roles from Start: what was switched on there is destroyed here.
        // This happens 2.5 s into the chore, with the screen black from 0.5 s to 4.5 s.
        ActiveInActiveObjs(d->activeObjs, false);
        // The first frame destroyed these; whatever is left of them comes on.
        ActiveInActiveObjs(d->inActivesObjs, true);
    }
    LevelUpCam();
    setOn(SleepingDad, false);
    setOn(wakeUpDad, true);
    if (GameObject* dad = wakeUpDad.get()) faceTowards(dad->transform());
}

Routine PlayerController::BlackScreenWait(bool levelComplete, float levelUpTime) {
    GamePlay* g = GamePlay::instance.get();
    if (!g) {
        Log::write("BlackScreenWait: no GamePlay to cover or complete");
        co_return;
    }
    // References are held across the four-second wait instead of g, so an object that has gone by
    // then is skipped by setOn.
    Ref<GameObject> black = g->blackScreen;
    Ref<GameObject> controls = g->WinControls;
    setOn(black, true);
    setOn(controls, false);
    // Completion runs beside the black screen, not after it: levelUpTime goes to ILevelUp at once
    // and does not change the four seconds below.
    if (levelComplete) startRoutine(g->ILevelUp(levelUpTime));
    co_await seconds(4);
    setOn(black, false);
    if (!levelComplete) setOn(controls, true);  // play goes on
}

// ---------------------------------------------------------------- scripted endings

Routine PlayerController::LevelActions() {
    co_await seconds(0.1);  // the chore that started this finishes its own step first
    GamePlay* g = GamePlay::instance.get();
    GamePlay::Levels* lvl = currentLevel();
    // Looks GamePlay up at the time of the call, since the park ending calls it after a further
    // wait.
    auto levelUp = [this](float t) {
        if (GamePlay* gp = GamePlay::instance.get()) startRoutine(gp->ILevelUp(t));
    };
    // Levels of another type have no scripted ending and go straight to the end camera.
    if (g && lvl && lvl->lvlType == GamePlay::LevelType::_3d) {
        GamePlay::LevelData& d = lvl->levelData;
        switch (lvl->_3DlvlThing) {
            case Thing::ServeBreakfastLevel:
                startRoutine(BlackScreenWait(true, 5));
                break;
            case Thing::DogLevel:
                if (isPicked) break;  // still carrying: only the end camera
                if (GameObject* dog = petDog.get())
                    if (Animation* a = dog->getComponent<Animation>()) a->play("flighty");
                levelUp(2);
                break;
            case Thing::WelcomeChildren:
                // Only shows the children; this case does not complete the level.
                for (const Ref<GameObject>& k : schoolKids_Welcome) setOn(k, true);
                break;
            case Thing::ChickenLevel:
                if (isPicked) break;
                for (const Ref<GameObject>& c : Chickens)
                    if (GameObject* chicken = c.get())
                        if (Animator* a = chicken->getComponent<Animator>()) a->setBool("isEat", true);
                levelUp(3);
                break;
            case Thing::CatLevel:
                if (isPicked) break;
                if (GameObject* cat = Level9Cat.get())
                    if (Animation* a = cat->getComponent<Animation>()) a->play("idle_eat");
                levelUp(3);
                break;
            case Thing::LightUpFireLevel:
                setOn(d.item, true);  // the fire
                levelUp(3);
                break;
            case Thing::GoToPark:
                co_await seconds(2);
                // Only her renderers go off. Her object stays active, as this routine still has
                // steps to run on it.
                for (SkinnedMeshRenderer* r : getComponentsInChildren<SkinnedMeshRenderer>(true)) r->setEnabled(false);
                for (const Ref<GameObject>& k : swingKids) setOn(k, true);
                for (const Ref<GameObject>& s : swings)
                    if (GameObject* swing = s.get())
                        if (Animator* a = swing->getComponent<Animator>()) a->setEnabled(true);
                levelUp(7);
                break;
            case Thing::GuestLevel:
                startRoutine(BlackScreenWait(true, 6));
                co_await seconds(2);
                setOn(Level13IdleGuests, false);
                setOn(Level13TakingTea, true);
                // Fetched again because d was taken before the two-second wait.
                if (GamePlay::LevelData* cur = levelData()) setOn(cur->putDownPrefab, false);
                for (SkinnedMeshRenderer* r : getComponentsInChildren<SkinnedMeshRenderer>(true)) r->setEnabled(false);
                break;
            case Thing::KidsHungryLevel:
                levelUp(3);
                break;
            default:
                break;  // completed elsewhere: a chore's black screen, an "End" volume, the mower
        }
    }
    // Each case breaks to this point, so the camera changes after the case's own waits: about 2.1
    // s after the start for the park and guest levels, 0.1 s for the others.
    LevelUpCam();
}

}  // namespace ovalune
