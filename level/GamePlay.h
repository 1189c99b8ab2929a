// GamePlay: the level controller of the game scene: the level catalogue, the level start with its
// 2D or 3D set-up, the clock, the hint panel, and the level's outcome and navigation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class Text;
class Sprite;
class AudioSource;

/// An enum declared inside a class, readable by member name in content (found through the class).
#define OVALUNE_MEMBER_ENUM(Name, ...)                                                  \
    enum class Name : int { __VA_ARGS__ };                                              \
    friend const ::ovalune::EnumInfo& ovaluneEnumInfo(Name*) {                          \
        static const ::ovalune::EnumInfo info = ::ovalune::parseEnumInfo(#__VA_ARGS__); \
        return info;                                                                    \
    }

class GamePlay : public Behaviour {
    OVALUNE_COMPONENT(GamePlay)

    OVALUNE_MEMBER_ENUM(LevelType, _3d = 0, _2d = 1)
    OVALUNE_MEMBER_ENUM(_3DLevelThings, ServeBreakfastLevel = 0, SchoolBusLevel, HusbandGoodbye, WelcomeChildren,
                        ChickenLevel, RunTimeAnimatorLevel, GoToPark, GuestLevel, DogLevel, CatLevel,
                        LightUpFireLevel, KidsHungryLevel)
    OVALUNE_MEMBER_ENUM(_2DLevelThings, Fruit_Juice = 0, Cake_Pastry, Play_Poems, Medical_Test, Feeder_Baby,
                        Face_Tissue_Baby, Powder_Face_Baby, Mouth_Peice_Baby, Diaper_Change_Baby)

    /// The chore data of a 3D level (the chore components read and partly write it).
    struct LevelData {
        Ref<GameObject> item;
        Ref<Transform> IkPosLeft;
        Ref<Transform> IkPosRight;
        Ref<GameObject> pickUpItems;
        Ref<GameObject> putDownPrefab;
        Ref<GameObject> levelUpCam;
        Ref<GameObject> levelUpParticle;
        bool itemEquipped = false;
        Ref<GameObject> equipedItemNewPos;
        Ref<Transform> lookAtObjLvlEnd;
        std::vector<Ref<GameObject>> lookAtObj;
        std::vector<Ref<GameObject>> activeObjs;
        std::vector<Ref<GameObject>> inActivesObjs;
        void fields(Fields& f);
    };

    /// One catalogue entry: element i is level i + 1.
    struct Levels {
        std::string name;  // for the level designer only
        LevelType lvlType = LevelType::_3d;
        _3DLevelThings _3DlvlThing = _3DLevelThings::ServeBreakfastLevel;
        _2DLevelThings _2DlvlThing = _2DLevelThings::Fruit_Juice;
        Ref<GameObject> _2DScene;
        Ref<GameObject> item;
        std::string instruction;
        LevelData levelData;
        void fields(Fields& f);
    };

    /// An intro camera and how long it stays on.
    struct CamSwitch {
        Ref<GameObject> Cam;
        float OffTime = 0;
        void fields(Fields& f);
    };

    static Ref<GamePlay> instance;
    static int levelNo;
    static int _lvlScore;
    static int _countEnemies;
    /// How much of `_lvlScore` the saved coin total already holds.
    static int _lvlScoreSaved;

    std::vector<Levels> levels = std::vector<Levels>(2);
    bool timeStop = true;
    std::vector<Ref<GameObject>> players;
    Ref<GameObject> _3DScene;
    Ref<GameObject> pnlLevelUp, pnlFailed, pnlPause, pnlLvlUpRate;
    Ref<GameObject> nativePnl, AdmobNativepnl;
    Ref<GameObject> WinControls;
    Ref<GameObject> WinWatchVideo;
    Ref<GameObject> pnlMain;
    Ref<GameObject> pnlHint;
    Ref<GameObject> tutorial;
    Ref<GameObject> blackScreen;
    Ref<GameObject> btnIns;
    std::shared_ptr<Sprite> btnInsUp, btnInsDown;
    Ref<GameObject> fpsWin;
    bool isShow = false;
    Ref<Text> txt_totalScore, txt_LvlUp, txt_LvlFail, txt_Hint, txt_time;
    std::vector<CamSwitch> levelCam = std::vector<CamSwitch>(2);
    Ref<GameObject> mainCam;

    GamePlay();
    ~GamePlay() override;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<GamePlay>& o);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Level start, clock and hint panel.
    Routine StartLevel(float time);
    void TutorialOff();
    void TimeCount(float timer);
    void JoyStickControl();
    void HintPanel();
    Routine Wait_String(std::string s);
    Routine ChangeSprite(std::shared_ptr<Sprite> sp);
    void iCamSwitchOff(GameObject* camera);
    Routine iCamSwitchOn(GameObject* camera, float time, bool Controls);

    // Outcome and navigation.
    Routine ILevelUp(float time);
    Routine ILevelUpRate();
    Routine ILevelFailed();
    void WatchVideo();
    void ifVideoWatched();
    void ifVideoNotWatched();
    void CancelRate();
    void LvlUpRate();
    void Rate();
    void NextLevel();
    void Restart();
    void Home();
    void Pause();
    Routine IPause();
    void Resume();
    void NativeDestroy();
    void PlaySound();

    /// The current level's catalogue entry (element levelNo - 1), or nullptr for an empty catalogue.
    Levels* currentLevel();
    bool is2D() { return currentLevel() && currentLevel()->lvlType == LevelType::_2d; }
    /// Stars (1..3) for the remaining time, as the next-level button records them.
    int stars() const;
    float remainingTime() const { return interval; }
    int totalScore() const { return _totalScore; }
    /// The clock as the HUD shows it ("MM:SS").
    static std::string clockText(float seconds);

private:
    void MarkLevelCompleted();
    void award(int coins);
    /// A completion's award: records the level's stars in the progress file, pays the coins and
    /// saves the settings store right after, in this frame.
    void awardCompletion();
    void movementInputs(bool on);
    void stopMusic();
    /// Escape: pauses as the pause button does, or resumes when paused.
    void backKey();

    bool isVisible = false;
    int pId = 0;
    int _bonusScore = 0;
    int _totalScore = 0;
    std::string Message;
    float interval = 0;
    Ref<Transform> pos;

    RoutineHandle pauseRoutine_;
    std::shared_ptr<const std::function<void()>> videoToken_;
};

}  // namespace ovalune
