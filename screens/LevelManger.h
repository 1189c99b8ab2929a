// LevelManger: the older level selection manager: the same progress on the record LevelData,
// with the icons laid out in a two-panel grid instead of pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SharedArray.h"
#include "screens/LevelData.h"

namespace ovalune {

class LevelManger : public Behaviour {
    OVALUNE_COMPONENT(LevelManger)

    static Ref<LevelManger> ins;

    Ref<Transform> parentFirst, parentSecond;
    Ref<GameObject> IconPrefab;
    bool zigzag = true;
    bool icons = false;
    int TotalLevels = 26;
    std::shared_ptr<std::vector<std::int32_t>> Stars;
    int highScore = 0;
    std::shared_ptr<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;
    int currentLevel = 0;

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
