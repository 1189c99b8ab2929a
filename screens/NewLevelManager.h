// NewLevelManager: the level progress (working copy and file) and the paged level selection
// screen. One manager survives scene loads as `ins`; later copies build their visit's pages,
// hand them to it, make it refresh from the file, then go.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SharedArray.h"
#include "engine/render/Sprite.h"
#include "screens/LevelDataNew.h"

namespace ovalune {

class NewLevelManager : public Behaviour {
    OVALUNE_COMPONENT(NewLevelManager)

    static Ref<NewLevelManager> ins;
    /// Index (0-based) of the level page shown; shared by every manager.
    static int tempCurLvl;

    Ref<Transform> parentSecond;
    Ref<Transform> pos;  // not used
    Ref<GameObject> IconPrefab;
    Ref<GameObject> btnLeft, btnRight;
    Ref<GameObject> btnReset;  // not used by the code
    bool zigzag = true;
    bool icons = false;
    std::vector<std::shared_ptr<Sprite>> icon;

    int TotalLevels = 26;
    std::shared_ptr<std::vector<std::int32_t>> Stars;
    int highScore = 0;
    std::shared_ptr<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;
    int currentLevel = 0;
    int currentHighScore = 0, _levelComplete = 0;  // not used

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<NewLevelManager>& o);

    void Awake() override;
    void OnDestroy() override;

    void Load();
    void Save();
    /// Loads (or creates) the progress, finds the highest unlocked level and shows its page. Runs
    /// on creation, and on the surviving manager at every later opening of the screen.
    void InitializVariables();
    void LevelCompleted(int star);
    /// LevelCompleted without the scene reload: records the level under "Complete" with `star`
    /// stars and saves at once. The game scene calls it at the moment it pays the level's coins,
    /// so that stars and coins reach the disk together.
    void RecordLevel(int star);
    void Completed(int star);
    void Reset();

    void InitializeLevel();
    void InitializeIcon();
    void Right();
    void Left();
    void LeftRightHandler();
    void BtnsFun(bool b);
    void MainMenu();

    const std::shared_ptr<LevelDataNew>& record() const { return data; }
    const std::vector<Ref<GameObject>>& pages() const { return lvlPrefab; }

private:
    Routine Iright();
    Routine Ileft();
    Routine IWait();
    void findCurrentLevel();
    void showPage(int index, bool on);

    friend struct ProgressOps;
    std::shared_ptr<LevelDataNew> data;
    std::vector<Ref<GameObject>> lvlPrefab;
};

}  // namespace ovalune
