// ClinicSceneManager: the clinic room's manager: the check-ups its tools start, each one step of the queue.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "care/MotherFace.h"
#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class Sprite;
class SoundManager;
class TextMesh;

/// Receives the messages of every tool of the clinic (chair, oxygen mask, blood-pressure cuff, pill,
/// stethoscope, gel tube, ultrasound probe, back button); the ultrasound ends the level.
class ClinicSceneManager : public Behaviour {
    OVALUNE_COMPONENT(ClinicSceneManager)

    Ref<GameObject> Chair;  // animator: the vibration
    // The mask on the face; the mask tool at the cylinder (OxygenMask tool, box collider).
    Ref<GameObject> OxygenMaskInMouth, OxygenMaskInCylinder;
    Ref<GameObject> BPCheckerInTable;  // the cuff tool (BPCheck tool, box collider)
    Ref<GameObject> BPCheckSystem;     // the cuff on the arm with its monitor; animator
    Ref<TextMesh> BPText;              // the reading on the monitor
    Ref<GameObject> MedicinePill;      // the pill tool, named "MedicinePillToEat" (box collider)
    Ref<GameObject> StethoInTable;     // the stethoscope tool (box collider)
    Ref<GameObject> StethoCheckUpSystem;
    Ref<GameObject> TubeGel;
    Ref<GameObject> GelInsideTube;  // the gel on the belly; grows while rubbed
    Ref<GameObject> UltraSonoSmallWire, UltraSonoLongWire;
    Ref<GameObject> UltraSonoSystem, UltraSonoIndicator;
    Ref<GameObject> CongratsBabyPanel;
    Ref<GameObject> MomParent;
    // Glows marking where the held tool goes.
    Ref<GameObject> TutorialGlowInMouth, TutorialGlowInBelly, TutorialGlowInHand;
    // The mother's face and lips, and the sprites of each expression.
    Ref<GameObject> FaceExpressionObj, LipsExpressionObj;
    std::shared_ptr<Sprite> NormalFace, BigSmileyFace, DrinkFace, OddFace, NormalSmileyFace;
    std::shared_ptr<Sprite> NormalLips, BigSmileyLips, DrinkLips, OddLips, NormalSmileyLips;
    Ref<GameObject> HandIconGelRub;  // the gel is to be rubbed in
    // Hint picture shown while a tool is held, and the pictures.
    Ref<GameObject> Tutorial;
    std::shared_ptr<Sprite> OxygenMaskTutorial, BPCheckTutorial, MedicinePillTutorial, StethoTutorial,
        TubeGelTutorial, UltraSonotutorial;

    /// Gel growth per second of rubbing, on each axis, while its x scale is at most kGelMaxScale.
    static constexpr float kGelGrowth = 0.125f;
    static constexpr float kGelMaxScale = 1.2f;

    ClinicSceneManager();
    ~ClinicSceneManager() override;

    void fields(Fields& f) override;
    static void messages(Messages<ClinicSceneManager>& m);
    static void operations(Operations<ClinicSceneManager>& o);

    void Start() override;

    // Tool messages.
    void ChairMouseDown();
    void OxygenMaskMouseDown();
    void OxygenMaskMouseUp();
    void OxygenMaskTriggerEnter(GameObject* coll);
    void BPCheckMouseDown();
    void BPCheckMouseUp();
    void BPCheckTriggerEnter(GameObject* coll);
    void MedicinePillMouseDown();
    void MedicinePillMouseUp();
    void MedicinePillTriggerEnter(GameObject* coll);
    void StethoScopeMouseDown();
    void StethoScopeMouseUp();
    void StethoScopeTriggerEnter(GameObject* coll);
    void TubeGelMouseDown();
    void TubeGelMouseUp();
    void TubeGelTriggerEnter(GameObject* coll);
    void BellyColliderForFaceExpressionMouseDown();
    void BellyColliderForFaceExpressionMouseDrag();
    void UltraSonoMouseDown();
    void UltraSonoMouseUp();
    void UltraSonoTriggerEnter(GameObject* coll);
    void BackButtonMouseDown();

    // Timed sequences.
    Routine MakeNormalFace(float timer);
    /// The chair stops vibrating 2 s after the touch.
    Routine MakeChairVibrateOff();
    /// The mask on the face for 3.5 s, then the next tool 0.75 s later.
    Routine MakeOxygenMaskActive();
    /// The cuff on the arm: its animation stops at 5.2 s, the cuff is back at 5.95 s, the next tool at 6.7 s.
    Routine MakeBPCheck();
    /// The readings on the monitor, 0.5 s each, ending at "90" after 4.5 s.
    Routine ShowBPIndicator();
    /// The pill is swallowed; the next tool 1 s later.
    Routine MakeMedicinePillEat();
    /// The heart check for 3.5 s, then the normal face and the next tool.
    Routine MakeStethoHeartCheckupOn();
    /// The gel on the belly; the tube goes and the next tool comes 1.5 s later.
    Routine MakeGelTubeActive();
    /// Monitor at 1.5 s, picture and beeps at 2.25 s, congratulations at 6.75 s, level-up at 11.25 s.
    Routine MakeUltraSonoSystemOn();

private:
    MotherFace mother() const { return MotherFace::of(*this); }
    /// Hands usability to the next tool of the queue (logged once when the room has no queue).
    void advanceQueue();
    /// The room's sound hub, or nullptr (logged once).
    SoundManager* sound();

    glm::vec3 OxyMaskCylinInitPos{0.0f}, BPTableInitPos{0.0f}, MedicinePillInitPos{0.0f}, StethoTableInitPos{0.0f},
        TubeGelInitPos{0.0f};
    /// The belly touch may make the mother laugh; false while the oxygen mask is on.
    bool canPlayLough = true;
    bool reportedNoSound_ = false;
    bool reportedNoQueue_ = false;
};

}  // namespace ovalune
