// LevelManger: the older level selection manager: the same progress on the record LevelData,
// with the icons laid out in a two-panel grid instead of pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SharedArray.h"
#include "engine/render/Sprite.h"
#include "screens/LevelData.h"

namespace ovalune {

class LevelManger : public Behaviour {
    OVALUNE_COMPONENT(LevelManger)

    static Ref<LevelManger> ins;

    Ref<Transform> parentFirst, parentSecond;
    Ref<Transform> pos;  // not used
    Ref<GameObject> IconPrefab;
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
    static void operations(Operations<LevelManger>& o);

    void Awake() override;
    void OnDestroy() override;

    void Load();
    void Save();
    void InitializVariables();
    void LevelCompleted(int star);
    void Completed(int star);
    void Reset();
    void InitializeLevel();
    void InitializeIcon();
    void MainMenu();

private:
    friend struct ProgressOps;
    std::shared_ptr<LevelData> data;
};

}  // namespace ovalune
