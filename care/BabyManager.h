// BabyManager: the baby room's manager: the baby's condition, its care sequences and what they complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "level/GamePlay.h"  // OVALUNE_MEMBER_ENUM

namespace ovalune {

class Sprite;
class SoundManager;

/// Receives the messages of every tool of the baby room (tissue and tears, nappy, pacifier, bottle,
/// powder, toys, back button).
class BabyManager : public Behaviour {
    OVALUNE_COMPONENT(BabyManager)

    /// What the baby is going through; every care action but the toy and the powder starts from none.
    OVALUNE_MEMBER_ENUM(BabyCondition, none = 0, ChangeDiaper = 1, Crying = 2, MouthPiece = 3, DrinkMilk = 4)

    /// Crying face; children 0 and 1 are the two tears (sprites whose alpha is their wetness, each an
    /// EyeWater tool with a trigger, with names of their own: a wiped tear is found by its name).
    Ref<GameObject> CryingFace;
    Ref<GameObject> WetNappy;
    Ref<GameObject> BabyCryOnly;  // crying face without tears
    Ref<GameObject> ClosedEye;
    Ref<GameObject> NormalFaceExpression;
    Ref<GameObject> DrinkMilkExpression;
    Ref<GameObject> OddFaceEXpression;  // no behaviour shows it
    Ref<GameObject> EffectOnNappy, HappyEffect, PowderEffect;
    // The tool icons (Diaper, MouthPiece, Milk, Powder tools); MouthPieceIcon's child 0 hides while it is held.
    Ref<GameObject> NormalNappyIcon, MouthPieceIcon, MilkBottleIcon, PowderIcon;
    Ref<GameObject> GlowOnNappy, GlowInMouth;  // mark where a held tool goes
    Ref<GameObject> MouthPieceOnMouth, MilkBottleOnMouth;
    Ref<GameObject> Toy;        // the Toy tool, with a sprite renderer
    Ref<GameObject> ToyInHand;  // with a sprite renderer
    std::vector<std::shared_ptr<Sprite>> Toys;  // at least 2, cycled
    /// Hint picture shown while a tool is held, and the pictures.
    Ref<GameObject> Tutorial;
    std::shared_ptr<Sprite> MilkTutorial, DiaperTutorial, MouthPiecetutorial, NapkinTutorial, PowderTutorial;
    Ref<GameObject> GameCompletePanel;  // no behaviour shows it
    Ref<GameObject> BackButton;
    int ObjectUsedCount = 0;

    BabyManager();
    ~BabyManager() override;

    void fields(Fields& f) override;
    static void messages(Messages<BabyManager>& m);
    static void operations(Operations<BabyManager>& o);

    void Start() override;

    // Tool messages.
    void TissueMouseDown();
    void TissueMouseUp();
    void EyeWaterTriggerStay(GameObject* coll);
    void DiaperMouseDown();
    void DiaperTriggerEnter(GameObject* coll);
    void MouthPieceMouseDown();
    void MouthPieceMouseUp();
    void MouthPieceTriggerEnter(GameObject* coll);
    void MilkMouseDown();
    void MilkMouseUp();
    void MilkTriggerEnter(GameObject* coll);
    void PowderMouseDown();
    void PowderMouseUp();
    void ToyMouseDown();
    void BackButtonMouseDown();

    // Timed sequences.
    /// Blinking: every 3 s, closed eyes for 0.2 s while the normal face shows; runs for the room's life.
    Routine MakeEyesClose();
    /// Every 10 s a dry nappy of a calm baby gets wet; stops for good the first time it finds otherwise.
    Routine MakeNappyWet();
    Routine MakeHappy();
    Routine ChangeDiaper();
    Routine MakeMouthPieceAvailable();
    Routine MakeDrinkMilk();
    /// All four care actions done: 0.5 s later a room scene's own level completes (the game scene's
    /// level completes only by its own kind).
    Routine AllCareDone();

private:
    /// Starts the level-up when the room plays a level of `thing`.
    void completeIf(GamePlay::_2DLevelThings thing);
    /// The room's sound hub, or nullptr (logged once).
    SoundManager* sound();
    /// Tear `i` (child i of CryingFace) or nullptr.
    GameObject* tear(std::size_t i) const;
    /// Checks the care actions after one of them was recorded.
    void careDone();
    /// The wet nappy and the crying that comes with it (the diaper press and the nappy timer).
    void wetTheNappy();

    int count = 0;
    Ref<GameObject> CurrentEyeWater;
    glm::vec3 NormalNappyInitPos{0.0f}, MouthPieceIconInitPos{0.0f}, MilkBottleIconInitPos{0.0f};
    bool OnPowder = false, OnMilk = false, OnToy = false, OnTissue = false;
    BabyCondition babyCondition = BabyCondition::none;
    bool reportedNoSound_ = false;
    /// The last name of "CurrentTriggerToolName" that no active object carried (logged once).
    std::string reportedMissingTear_;
};

}  // namespace ovalune
