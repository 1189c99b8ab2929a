// LevelManger: the older grid-mode manager.
#include "screens/LevelManger.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "screens/NewLevelManager.h"
#include "screens/ProgressFile.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(LevelManger)

Ref<LevelManger> LevelManger::ins;
OVALUNE_STATIC_RESET([] { LevelManger::ins = nullptr; });

void LevelManger::fields(Fields& f) {
    f("parentFirst", parentFirst);
    f("parentSecond", parentSecond);
    f("IconPrefab", IconPrefab);
    f("zigzag", zigzag);
    f("icons", icons);
    f("TotalLevels", TotalLevels);
    f("Stars", Stars);
    f("highScore", highScore);
    f("Levels", Levels);
    f("IsGameStartedFirstTime", IsGameStartedFirstTime);
    f("currentLevel", currentLevel);
}

void LevelManger::statics(Fields& f) { f("ins", ins); }

void LevelManger::operations(Operations<LevelManger>& o) {
    o.on("Load", &LevelManger::Load);
    o.on("Save", &LevelManger::Save);
    o.on("InitializVariables", &LevelManger::InitializVariables);
    o.on("LevelCompleted", &LevelManger::LevelCompleted);
    o.on("Completed", &LevelManger::Completed);
    o.on("Reset", &LevelManger::Reset);
    o.on("InitializeLevel", &LevelManger::InitializeLevel);
    o.on("InitializeIcon", &LevelManger::InitializeIcon);
    o.on("MainMenu", &LevelManger::MainMenu);
}

void LevelManger::Awake() {
    if (ins && ins.get() != this) {
        destroy(gameObject());
    } else {
        ins = this;
        dontDestroyOnLoad(gameObject());
    }
    if (zigzag) InitializeLevel();
    if (icons) InitializeIcon();
    InitializVariables();
}

void LevelManger::OnDestroy() {
    if (ins.get() == this) ins = nullptr;
}

void LevelManger::Load() {
    ProgressFile::Loaded l = ProgressFile::load(LevelData::kClassName);
    if (!l.ok) return;
    if (!l.data) {
        data = nullptr;
        return;
    }
    data = std::make_shared<LevelData>();
    static_cast<LevelDataNew&>(*data) = *l.data;
}

void LevelManger::Save() {
    if (!data) return;
    data->setStars(Stars);
    data->setHighScore(highScore);
    data->setLevels(Levels);
    data->setIsGameStartedFirstTime(IsGameStartedFirstTime);
    std::string why;
    if (!ProgressFile::save(*data, LevelData::kClassName, &why))
        Log::write("Progress not saved (the previous progress is kept): " + why);
}

void LevelManger::fresh(bool firstTime) {
    auto n = static_cast<std::size_t>(std::max(TotalLevels, 1));
    Stars = std::make_shared<std::vector<std::int32_t>>(n, 0);
    highScore = 0;
    IsGameStartedFirstTime = firstTime;
    Levels = std::make_shared<std::vector<bool>>(n, false);
    (*Levels)[0] = true;
    data = std::make_shared<LevelData>();
    data->setStars(Stars);
    data->setHighScore(0);
    data->setLevels(Levels);
    data->setIsGameStartedFirstTime(firstTime);
}

void LevelManger::InitializVariables() {
    Load();
    IsGameStartedFirstTime = data ? data->getIsGameStartedFirstTime() : true;
    if (IsGameStartedFirstTime) {
        fresh(false);
        Save();
        Load();
    }
    Stars = data->getStars();
    highScore = data->getHighScore();
    Levels = data->getLevels();
    IsGameStartedFirstTime = data->getIsGameStartedFirstTime();
    ProgressOps::extend(Stars, Levels, TotalLevels);
    data->setStars(Stars);
    data->setLevels(Levels);
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) currentLevel = static_cast<int>(i) + 1;
}

void LevelManger::record(int a, int star) {
    if (!(currentLevel < TotalLevels && a < TotalLevels)) return;
    if (a < 1 || !Levels || !Stars || static_cast<std::size_t>(a) >= Levels->size() ||
        static_cast<std::size_t>(a) > Stars->size()) {
        Log::write("LevelCompleted: level " + std::to_string(a) + " is not in the progress; nothing recorded");
        return;
    }
    (*Levels)[static_cast<std::size_t>(a)] = true;
    (*Stars)[static_cast<std::size_t>(a - 1)] = star;
    Save();
}

void LevelManger::LevelCompleted(int star) {
    record(SettingsStore::current().getInt("Complete", 0), star);
    SceneManager::reloadActiveScene();
}

void LevelManger::Completed(int star) {
    Log::write(std::to_string(currentLevel));
    record(currentLevel, star);
    SceneManager::reloadActiveScene();
}

void LevelManger::Reset() {
    fresh(true);
    currentLevel = 1;
    Save();
    SceneManager::reloadActiveScene();
}

void LevelManger::InitializeLevel() {
    GameObject* tpl = IconPrefab.get();
    if (!tpl) return;
    for (int i = 1; i <= TotalLevels; ++i) {
        GameObject& g = instantiate(*tpl, (i % 2 ? parentFirst : parentSecond).get(), false);
        g.transform().setLocalScale(glm::vec3(0.7f));
        g.setName(std::to_string(i));
    }
}

void LevelManger::InitializeIcon() {
    GameObject* tpl = IconPrefab.get();
    if (!tpl) return;
    for (int i = 1; i <= TotalLevels; ++i) {
        GameObject& g = instantiate(*tpl, parentFirst.get(), false);
        g.transform().setLocalScale(glm::vec3(1));
        g.setName(std::to_string(i));
    }
}

void LevelManger::MainMenu() { SceneManager::loadScene("MainMenu"); }

}  // namespace ovalune
