// HomeScreenManager: the home room's manager: its tools' reactions and the level kinds it completes.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "care/MotherFace.h"
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "level/GamePlay.h"

namespace ovalune {

class BoxCollider2D;
class Sprite;
class SoundManager;

/// Receives the messages of every tool of the home room: snacks, medicine, juice, the apple, the
/// music player and the belly touch.
class HomeScreenManager : public Behaviour {
    OVALUNE_COMPONENT(HomeScreenManager)

    // Music player: the headphones and the player on the table, the headphones on the belly, its panel.
    Ref<GameObject> HeadPhoneOnTable, iPodOnTable, HeadPhoneOnBelly, iPodSystemPanel;
    // Snacks.
    Ref<GameObject> CakePastryOnTable;
    Ref<GameObject> MedicinePill;
    // The player's buttons as shown while pressed, and its volume bars.
    Ref<GameObject> iPodNextPressed, iPodBackPressed, iPodVolumeUpPressed, iPodVolumeDownPressed;
    std::vector<Ref<GameObject>> VolumeBar;  // at least 5; n + 1 of them are lit
    // Juice: only the length of Fruits is used (the fruits that make one juice).
    std::vector<Ref<GameObject>> Fruits;
    Ref<GameObject> JuiceInMachine;
    Ref<GameObject> GlassParent;  // animator, box collider and a JuiceGlass tool button
    Ref<GameObject> JuiceInGlass;
    Ref<GameObject> JuiceLid;
    Ref<GameObject> GlassDrink;
    Ref<GameObject> MixtureMachineParent;  // animator (bool "TouchedOnMixture") and box collider
    // Views: living room and kitchen.
    Ref<GameObject> HomeScreenBG, KitchenScreenBG;
    Ref<GameObject> TableStaffs, KitchenStaffs;
    Ref<GameObject> MomInHome, MomInKitchen;
    Ref<GameObject> Lips;
    Ref<BoxCollider2D> FruitBasketCollider;
    Ref<GameObject> FadeInOut;
    Ref<GameObject> AppleInHand;
    Ref<GameObject> HandIconJuiceGlass;  // may be absent
    Ref<GameObject> TutorialGlowInBelly, TutorialGlowInMouth, TutorialGlowInJuiceMachine;
    // The mother's face and lips, and the sprites of each expression.
    Ref<GameObject> FaceExpressionObj, LipsExpressionObj;
    std::shared_ptr<Sprite> NormalFace, BigSmileyFace, DrinkFace, OddFace, NormalSmileyFace;
    std::shared_ptr<Sprite> NormalLips, BigSmileyLips, DrinkLips, OddLips, NormalSmileyLips;
    Ref<GameObject> HandIcon;
    Ref<GameObject> NeedCheckUpPanel;
    Ref<GameObject> ClosedEye;
    std::vector<Ref<GameObject>> SlicedFruits;  // one per fruit put into the machine
    glm::vec3 HandIconOnBasketPos{0.0f}, HandIconOnMixtureMachinePos{0.0f};  // local positions
    // Hint picture shown while a tool is held, and the pictures.
    Ref<GameObject> Tutorial;
    std::shared_ptr<Sprite> MedicinePillTutorial, CakePastryTutorial, HeadPhoneTutorial, FruitInBasketTutorial;

    HomeScreenManager();
    ~HomeScreenManager() override;

    void fields(Fields& f) override;
    static void messages(Messages<HomeScreenManager>& m);
    static void operations(Operations<HomeScreenManager>& o);

    void Start() override;

    // Tool messages: snacks and medicine.
    void CakePastryMouseDown();
    void CakePastryMouseUp();
    void CakePastryTriggerEnter(GameObject* coll);
    void MedicinePillMouseDown();
    void MedicinePillMouseUp();
    void MedicinePillTriggerEnter(GameObject* coll);
    // Juice.
    void FruitMouseDown();
    void FruitMouseUp();
    void FruitTriggerEnter(GameObject* coll);
    void MixtureMachineMouseDown();
    void FruitBasketMouseDown();
    void JuiceGlassMouseDown();
    void JuiceGlassMouseUp();
    void JuiceGlassTriggerEnter(GameObject* coll);
    void AppleInHandMouseDown();
    // Music player and belly.
    void HeadPhoneMouseDown();
    void HeadPhoneMouseUp();
    void HeadPhoneTriggerEnter(GameObject* coll);
    void iPodNextMouseDown();
    void iPodNextMouseUp();
    void iPodPreviousMouseDown();
    void iPodPreviousMouseUp();
    void iPodVolumeUpMouseDown();
    void iPodVolumeUpMouseUp();
    void iPodVolumeDownMouseDown();
    void iPodVolumeDownMouseUp();
    void iPodStopMouseDown();
    void BellyColliderForFaceExpressionMouseDown();
    // Navigation.
    void BackButtonMouseDown();
    void PlayButtonMouseDown();

    /// Hand pointer to the fruit basket (shown in the living room); the activity counter back to 0.
    void EnableHandIconOnbasket();

    // Timed sequences.
    /// The fade and the starting view (kitchen for a juice level), home positions, then the fade ends after 2 s.
    Routine OpenRoom();
    Routine MakeNormalFace(float timer);
    Routine MakeCakePastryEat();
    Routine MakeMedicinePillEat();
    Routine MakeJuiceInMachine(GameObject* Mixture);
    /// The pour after the machine is touched: the glass takes touches 4 s later.
    Routine EnableGlassToDrink();
    Routine MakeJuiceGlassBigger();
    Routine DrinkJuice();
    Routine MakeAppleDisappear();
    Routine MakeiPodSystemOn();
    Routine MakeiPodSystemOff();

private:
    MotherFace mother() const { return MotherFace::of(*this); }
    /// True when the room plays a level of `thing`.
    bool levelIs(GamePlay::_2DLevelThings thing) const;
    void levelUp(float delay);
    /// The room's sound hub, or nullptr (logged once).
    SoundManager* sound();
    void changeVolume(float step);

    glm::vec3 CakePastryInitPos{0.0f}, MedicinePillInitPos{0.0f}, HeadPhoneOnTableInitPos{0.0f};
    int FruitCount = 0;
    int HandIconOnBasketEnablerCount = 0;
    /// The pour has been started (by the first touch of the machine once the juice is made).
    bool GlassPourStarted = false;
    bool reportedNoSound_ = false;
};

}  // namespace ovalune
