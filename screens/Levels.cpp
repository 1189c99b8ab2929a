// Levels: a level icon.
#include "screens/Levels.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/NewLevelManager.h"

namespace ovalune {

// Draws a level icon from the progress held by NewLevelManager and starts its level when played.
// Start leads to InitializeLevel, which turns the object's name into a level number and reads the
// stars, unlock flag and picture at that number minus one. NewLevelManager::ins must be set before
// Start, or the icon keeps its scene state. Play passes the number on through the settings store.
OVALUNE_REGISTER_COMPONENT(Levels)

void Levels::fields(Fields& f) {
    f("Unlock", Unlock);
    f("btn", btn);
    f("LevelNo", LevelNo);
    f("Stars", Stars);
    f("CurrentLevel", CurrentLevel);
    f("LockIcon", LockIcon);
}

void Levels::operations(Operations<Levels>& o) {
    o.on("Play", &Levels::Play);
    o.on("InitializeLevel", &Levels::InitializeLevel);
    o.on("InitializeIcons", &Levels::InitializeIcons);
}

// Leading digits are enough: 12b gives 12. A name that starts with no number, or with one too
// large for int, gives 0, which InitializeLevel rejects.
int Levels::levelNumber() const {
    const std::string& n = gameObject().name();
    int v = 0;
    auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    return r.ec == std::errc() ? v : 0;
}

void Levels::Start() {
    Time::setTimeScale(1);
    NewLevelManager* m = NewLevelManager::ins.get();
    if (!m) return;
    if (m->zigzag) InitializeLevel();
    if (m->icons) InitializeIcons();
}

void Levels::InitializeIcons() { InitializeLevel(); }

void Levels::InitializeLevel() {
    NewLevelManager* m = NewLevelManager::ins.get();
    if (!m) return;
    int n = levelNumber();
    if (Text* t = LevelNo.get()) t->text = "Level " + gameObject().name();
    auto idx = static_cast<std::size_t>(n - 1);
    // For n = 0 the subtraction above wraps to a huge index, but n < 1 is tested first, before idx
    // is used.
    if (n < 1 || !m->Stars || !m->Levels || idx >= m->Stars->size() || idx >= m->Levels->size()) {
        Log::write("Levels: icon '" + gameObject().name() + "' names no level of the progress; name icons 1.." +
                   std::to_string(m->TotalLevels));
        return;
    }
    if (Button* b = btn.get()) {
        if (idx < m->icon.size())
            if (Image* img = b->image()) img->sprite = m->icon[idx];
    }
    int s = (*m->Stars)[idx];
    Unlock = (*m->Levels)[idx];
    if (Unlock) {
        if (GameObject* l = LockIcon.get()) l->setActive(false);
        if (Button* b = btn.get()) b->setInteractable(true);
        if (Text* t = LevelNo.get()) t->gameObject().setActive(true);
    } else {
        if (GameObject* l = LockIcon.get()) l->setActive(true);
    }
    // The current level shows its marker in place of stars. Elsewhere the first s stars light up,
    // limited by the slots available: 5 with three slots lights 3.
    if (m->currentLevel == n) {
        if (GameObject* c = CurrentLevel.get()) c->setActive(true);
    } else {
        for (int i = 0; i < s && static_cast<std::size_t>(i) < Stars.size(); ++i)
            if (GameObject* star = Stars[static_cast<std::size_t>(i)].get()) star->setActive(true);
    }
}

void Levels::Play() {
    int n = levelNumber();
    SettingsStore::current().setInt("CurrentLevel", n);
    // LevelManger::LevelCompleted reads this key to know which level to credit.
    SettingsStore::current().setInt("Complete", n);
    SceneManager::loadScene("Loading");
}

}  // namespace ovalune
