// PlayerController: the mother's side of the chore levels: turns a used action spot into its chore
// sequence, keeps the carried item in her hands through the IK layer, shows and hides the action
// button with the package's prompt, plays each level's scripted ending and completes the level in
// a finish volume tagged "End".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class BipedIKSolver;
class Collider;
class IKHands;
class Transform;
class TriggerAction;

class PlayerController : public Behaviour {
    OVALUNE_COMPONENT(PlayerController)

    /// The mother of the running game scene, set on her first frame.
    static Ref<PlayerController> instance;

    Ref<GameObject> btnAction;   // the on-screen action button
    Ref<GameObject> fakeWeapon;  // held in her right hand while she carries (the melee slot's item)
    Ref<Transform> putDownPos;   // where "Put" leaves a copy of the level's put-down template

private:
    Ref<Collider> itemCol;  // the action spot she stands in: the last trigger that reported a stay
    bool isPicked = false;  // she carries an item picked up in this level

public:
    Ref<GameObject> SleepingDad, wakeUpDad;
    Ref<GameObject> dad_goodbye;
    Ref<GameObject> chickenFoodParticles;
    Ref<GameObject> petDog;     // legacy animation "flighty"
    Ref<GameObject> Level9Cat;  // legacy animation "idle_eat"
    Ref<GameObject> Level13Door;  // animator; "DoorOpenOut" on the guest level's first frame
    Ref<GameObject> Level13IdleGuests, Level13TakingTea;
    Ref<GameObject> Level15Cake, Level15Action, Level15Serve;
    Ref<GameObject> MarketLevelPayoutActon;  // switched on by a pick-up
    std::vector<Ref<GameObject>> swings, swingKids;
    std::vector<Ref<GameObject>> schoolKids, schoolKids_Welcome;
    std::vector<Ref<GameObject>> Chickens;  // animators with the bool "isEat"
    Ref<Transform> rightHand, leftHand;     // hand bones, each with a HandPose

private:
    bool isServe = false, isWatering = false;  // while set, the carried item glides to its new place

public:
    /// Seconds from a removal's order to the spot being gone.
    static constexpr float kRemoveDelay = 0.1f;
    /// Fraction of the way the gliding item moves (and turns) each frame.
    static constexpr float kGlide = 0.1f;

    PlayerController();
    ~PlayerController() override;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<PlayerController>& o);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;

    /// The action animation of `triggerAction` has started: runs the chore its animation name names.
    void PerformAction(TriggerAction* triggerAction);
    void ShowActionButton();
    void HideActionButton();
    /// Hand targets of the full-body solver (nullptr clears one).
    void HandsEffector(Transform* leftPos, Transform* rightPos);
    /// The solver's overall weight; at exactly 1 the hands take the finger pose of the level's grips.
    void IKSolverFun(float val);
    /// Switches every object on (`isActive`) or destroys every one (not `isActive`).
    void ActiveInActiveObjs(const std::vector<Ref<GameObject>>& arrayObj, bool isActive);
    /// Hands the view to the level's end camera, when it has one.
    void LevelUpCam();
    /// The current level's scripted ending.
    Routine LevelActions();

    // The chore sequences, started by PerformAction.
    Routine OpenDoor(std::string animName);
    Routine PickUpItem();
    Routine PayOut();
    Routine PutDownItem(bool isPrefab);
    Routine Cook();
    Routine Clean();
    Routine LightFire();
    Routine Watering();
    Routine Idle();
    Routine OpenFridge(std::string animName);
    Routine CarryRecieve();
    Routine WakeUp();
    Routine BlackScreenWait(bool levelComplete, float levelUpTime);

    // Read-only views of the private state, for the HUD and tests.
    bool carrying() const { return isPicked; }
    bool serving() const { return isServe; }
    bool wateringNow() const { return isWatering; }
    Collider* spotUnderFoot() const;

private:
    /// The spot she stands in goes kRemoveDelay seconds from now, so it is not used twice.
    void removeSpot();
    void setIKHands(bool on);
    BipedIKSolver* solver();
    /// Turns her upright towards `target`.
    void faceTowards(const Transform& target);
    void reportOnce(bool& reported, const std::string& line);

    bool reportedNoSolver_ = false;
    bool reportedNoHandPose_ = false;
    bool reportedNoSpot_ = false;
};

}  // namespace ovalune
