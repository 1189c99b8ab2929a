// ChoreLevelKit: a small 3D chore level built in code: a GamePlay with a two-level catalogue and
// its HUD panels, the mother with the character package, the IK layer and PlayerController, and
// action spots to stand in; the action button is pressed as a player presses it.
#pragma once

#include <string>
#include <vector>

#include "chores/Arrow.h"
#include "chores/IKHands.h"
#include "chores/PlayerController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/packages/ActionPromptHUD.h"
#include "engine/packages/BipedIKSolver.h"
#include "engine/packages/HandPose.h"
#include "engine/packages/MeleeManager.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/TriggerAction.h"
#include "engine/packages/TriggerActionUser.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

using Thing = GamePlay::_3DLevelThings;

/// The level being played (level 1 of the catalogue unless `levelNo` says 2) and what it holds.
struct LevelSetup {
    int levelNo = 1;
    Thing thing = Thing::HusbandGoodbye;  // completes nothing by itself
    bool itemEquipped = false;
    bool levelUpCam = true;
};

class ChoreLevelKit : public EngineHarness {
protected:
    static constexpr float kStandY = 1.08f;  // the character's centre on the floor

    /// Builds the scene and runs until the level has started (controls on, clock running).
    void play(LevelSetup s = LevelSetup{}, std::function<void()> more = {}) {
        setup = s;
        SettingsStore::current().setInt("CurrentLevel", s.levelNo);
        SettingsStore::current().setInt("Tutorial", 1);
        loadBuilt("Game", [this, more] {
            build();
            if (more) more();
        });
        runFor(1.1);  // the level start's second
    }

    GameObject& object(const char* name, bool on = true, GameObject* parent = nullptr) {
        GameObject& o = GameObject::create(name);
        if (parent) o.transform().setParent(&parent->transform());
        o.setActive(on);
        return o;
    }

    void build() {
        GameObject& floor = object("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {60, 1, 60};

        // HUD and panels.
        pnlMain = &object("pnlMain");
        pnlHint = &object("pnlHint");
        winControls = &object("WinControls");
        btnAction = &object("btnAction", true, winControls);
        pnlLevelUp = &object("pnlLevelUp", false);
        pnlFailed = &object("pnlFailed", false);
        pnlPause = &object("pnlPause", false);
        pnlRate = &object("pnlLvlUpRate", false);
        winVideo = &object("WinWatchVideo", false);
        blackScreen = &object("blackScreen", false);
        mainCam = &object("GameCamera");
        endCam = &object("EndCam", false);
        txtTotal = &object("txt_totalScore").addComponent<Text>();
        GameObject& hud = object("HUD");
        hud.addComponent<ActionPromptHUD>();
        object("Music").addComponent<AudioSource>();
        GameObject& start = object("Start");
        start.setTag("Pos");
        start.transform().setPosition({0, kStandY, 0});

        // Level objects.
        item = &object("LevelItem", false);
        pickUpItems = &object("ItemInHands", false);
        putDownPrefab = &object("PutDownTemplate", false);
        newPos = &object("NewPos");
        newPos->transform().setPosition({0, 2, 3});
        newPos->transform().setEulerAngles({0, 90, 0});
        gripLeft = &object("GripLeft");
        gripRight = &object("GripRight");
        activeObj = &object("ActiveObj", false);
        activeObj->addComponent<Animator>().setEnabled(false);
        inActiveObj = &object("InActiveObj");

        // The mother: package components first, the IK hands after the solver.
        mother = &object("Mother", false);
        mother->transform().setPosition({0, kStandY, 0});
        mother->addComponent<CharacterController>();
        mother->addComponent<MovementInput>();
        mother->addComponent<ThirdPersonMovement>();
        mother->addComponent<TriggerActionUser>();
        mother->addComponent<Animator>().controller = AnimatorController::fromJson(
            "Mother", Json::parse(R"({"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Pick"},
                {"name": "Put"}, {"name": "Serve"}, {"name": "Hello"}]})"));
        solver = &mother->addComponent<BipedIKSolver>();
        mother->addComponent<MeleeManager>();
        hands = &mother->addComponent<IKHands>();
        rightHand = &object("RightHand", true, mother);
        leftHand = &object("LeftHand", true, mother);
        rightHand->addComponent<HandPose>();
        leftHand->addComponent<HandPose>();
        body = &object("Body", true, mother).addComponent<SkinnedMeshRenderer>();
        fakeWeapon = &object("FakeWeapon", false, rightHand);
        putDownPos = &object("PutDownPos");
        putDownPos->transform().setPosition({3, 0.8f, 0});
        putDownPos->transform().setEulerAngles({0, 45, 0});
        pc = &mother->addComponent<PlayerController>();
        pc->btnAction = btnAction;
        pc->fakeWeapon = fakeWeapon;
        pc->putDownPos = &putDownPos->transform();
        pc->rightHand = &rightHand->transform();
        pc->leftHand = &leftHand->transform();

        GameObject& go = object("GamePlay");
        g = &go.addComponent<GamePlay>();
        g->levels.assign(2, {});
        GamePlay::Levels& lvl = g->levels[static_cast<std::size_t>(setup.levelNo - 1)];
        lvl._3DlvlThing = setup.thing;
        GamePlay::LevelData& d = lvl.levelData;
        d.item = item;
        d.IkPosLeft = &gripLeft->transform();
        d.IkPosRight = &gripRight->transform();
        d.pickUpItems = pickUpItems;
        d.putDownPrefab = putDownPrefab;
        if (setup.levelUpCam) d.levelUpCam = endCam;
        d.itemEquipped = setup.itemEquipped;
        d.equipedItemNewPos = newPos;
        d.activeObjs = {activeObj};
        d.inActivesObjs = {inActiveObj};
        g->levelCam.assign(2, {});
        g->players = {mother};
        g->_3DScene = &object("3DScene");
        g->pnlLevelUp = pnlLevelUp;
        g->pnlFailed = pnlFailed;
        g->pnlPause = pnlPause;
        g->pnlLvlUpRate = pnlRate;
        g->pnlMain = pnlMain;
        g->pnlHint = pnlHint;
        g->WinControls = winControls;
        g->WinWatchVideo = winVideo;
        g->blackScreen = blackScreen;
        g->mainCam = mainCam;
        g->txt_totalScore = txtTotal;
    }

    /// A 2 x 2 x 2 action spot at `at` on the floor (under an item object when `parent` is given).
    TriggerAction& spot(const std::string& animationName, glm::vec3 at = {0, 0, 0}, GameObject* parent = nullptr) {
        GameObject& s = GameObject::create("Spot" + animationName);
        if (parent) s.transform().setParent(&parent->transform());
        s.setTag("Action");
        s.transform().setPosition(at + glm::vec3(0, 1, 0));
        BoxCollider& c = s.addComponent<BoxCollider>();
        c.size = {2, 2, 2};
        c.isTrigger = true;
        TriggerAction& t = s.addComponent<TriggerAction>();
        t.animationName = animationName;
        t.promptMessage = "Press to " + animationName;
        return t;
    }

    /// An item on the floor at `at` with its pick-up spot.
    TriggerAction& itemSpot(const char* itemName, glm::vec3 at = {0, 0, 0}) {
        GameObject& it = object(itemName);
        it.transform().setPosition(at);
        return spot("Pick", at, &it);
    }

    /// Puts the mother on `s`, lets the prompt come up and presses the action button; returns
    /// the time of the frame in which the chore was handed to PlayerController.
    double use(TriggerAction& s) {
        glm::vec3 p = s.transform().position();
        mother->transform().setPosition({p.x, kStandY, p.z});
        frames(3);
        EXPECT_TRUE(mother->getComponent<TriggerActionUser>()->prompting()) << "not in " << s.transform().path();
        std::string name = s.animationName;
        std::size_t before = countLog(name);
        VirtualInput::pressButton("Action");
        for (int i = 0; i < 60 && countLog(name) == before; ++i) frames(1);
        EXPECT_GT(countLog(name), before) << "the action at " << name << " was not performed";
        return Time::time();
    }

    std::size_t countLog(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : logLines()) n += l == line;
        return n;
    }

    /// Steps frames until the game clock reads at least `t`.
    void runTo(double t) {
        while (Time::time() < t - 1e-6) frames(1);
    }
    /// The last frame before `t0 + dt` and the first frame after it (within a frame's slack).
    void justBefore(double t0, double dt) { runTo(t0 + dt - 1.5 * kDt); }
    void justAfter(double t0, double dt) { runTo(t0 + dt + 1.5 * kDt); }

    bool completed() const { return pnlLevelUp->activeSelf() || pnlRate->activeSelf(); }

    LevelSetup setup;
    GamePlay* g = nullptr;
    PlayerController* pc = nullptr;
    BipedIKSolver* solver = nullptr;
    IKHands* hands = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    Text* txtTotal = nullptr;
    GameObject *mother = nullptr, *rightHand = nullptr, *leftHand = nullptr, *fakeWeapon = nullptr,
               *putDownPos = nullptr;
    GameObject *pnlMain = nullptr, *pnlHint = nullptr, *winControls = nullptr, *btnAction = nullptr,
               *pnlLevelUp = nullptr, *pnlFailed = nullptr, *pnlPause = nullptr, *pnlRate = nullptr,
               *winVideo = nullptr, *blackScreen = nullptr, *mainCam = nullptr, *endCam = nullptr;
    GameObject *item = nullptr, *pickUpItems = nullptr, *putDownPrefab = nullptr, *newPos = nullptr,
               *gripLeft = nullptr, *gripRight = nullptr, *activeObj = nullptr, *inActiveObj = nullptr;
};

}  // namespace ovalune::test
