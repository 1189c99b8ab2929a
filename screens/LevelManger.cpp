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
#include "screens/ProgressOps.h"

namespace ovalune {

// Holds the level progress, fills the panels with level icons and records finished levels. Awake
// settles which instance survives scene changes, creates the icons and then has ProgressOps
// initialise the progress. The two completion methods and Reset change that progress through the
// same helper and then reload the active scene. Levels is indexed from 0, while level numbers and
// icon names start at 1.
OVALUNE_REGISTER_COMPONENT(LevelManger)

Ref<LevelManger> LevelManger::ins;

void LevelManger::fields(Fields& f) {
    f("parentFirst", parentFirst);
    f("parentSecond", parentSecond);
    f("pos", pos);
    f("IconPrefab", IconPrefab);
    f("btnReset", btnReset);
    f("zigzag", zigzag);
    f("icons", icons);
    f("icon", icon);
    f("data", data);
    f("TotalLevels", TotalLevels);
    f("Stars", Stars);
    f("highScore", highScore);
    f("Levels", Levels);
    f("IsGameStartedFirstTime", IsGameStartedFirstTime);
    f("currentLevel", currentLevel);
    f("currentHighScore", currentHighScore);
    f("_levelComplete", _levelComplete);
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

// The first instance outlives scene loads; one arriving later destroys its own object. The two
// flags are independent, so with both set both layouts are created.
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
    // A duplicate being destroyed must not clear the reference to the surviving instance.
    if (ins.get() == this) ins = nullptr;
}

void LevelManger::Load() { ProgressOps::load(*this); }

void LevelManger::Save() { ProgressOps::save(*this); }

void LevelManger::InitializVariables() {
    ProgressOps::initialize(*this);
    // The loop needs initialize to leave Levels non-null. The last unlocked entry wins: true,
    // true, false gives currentLevel 2, and with none unlocked the old value stays.
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) currentLevel = static_cast<int>(i) + 1;
}

void LevelManger::LevelCompleted(int star) {
    // The level number comes from the setting that Levels::Play writes, whereas Completed uses
    // currentLevel; 0 is passed when the key is absent.
    ProgressOps::record(*this, SettingsStore::current().getInt("Complete", 0), star);
    SceneManager::reloadActiveScene();
}

void LevelManger::Completed(int star) {
    Log::write(std::to_string(currentLevel));
    ProgressOps::record(*this, currentLevel, star);
    SceneManager::reloadActiveScene();
}

void LevelManger::Reset() {
    ProgressOps::fresh(*this, true);
    currentLevel = 1;
    // Saved before the reload, so that whatever loads again with the scene finds the fresh record.
    Save();
    SceneManager::reloadActiveScene();
}

void LevelManger::InitializeLevel() {
    GameObject* tpl = IconPrefab.get();
    if (!tpl) return;
    for (int i = 1; i <= TotalLevels; ++i) {
        // Odd numbers go to parentFirst and even ones to parentSecond, so the default 26 levels
        // put 13 in each panel.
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
