// NewLevelManager: progress and the paged level selection.
#include "screens/NewLevelManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "screens/Levels.h"
#include "screens/ProgressOps.h"

namespace ovalune {

// Keeps the player's level progress and drives a screen that shows one level page at a time. Awake
// builds the pages, loads the progress and then shows the page of the highest unlocked level; with
// a survivor already in place it hands the pages over and repeats the refresh there. ProgressOps
// does the loading, recording and saving on this object's fields. Right and Left start a timed
// routine that moves the static page index, swaps the pages and updates the arrows, so index, page
// and arrows have to change together.
OVALUNE_REGISTER_COMPONENT(NewLevelManager)

Ref<NewLevelManager> NewLevelManager::ins;
int NewLevelManager::tempCurLvl = 0;

void NewLevelManager::fields(Fields& f) {
    f("parentSecond", parentSecond);
    f("pos", pos);
    f("IconPrefab", IconPrefab);
    f("btnLeft", btnLeft);
    f("btnRight", btnRight);
    f("btnReset", btnReset);
    f("lvlPrefab", lvlPrefab);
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

void NewLevelManager::statics(Fields& f) {
    f("ins", ins);
    f("tempCurLvl", tempCurLvl);
}

void NewLevelManager::operations(Operations<NewLevelManager>& o) {
    o.on("Load", &NewLevelManager::Load);
    o.on("Save", &NewLevelManager::Save);
    o.on("InitializVariables", &NewLevelManager::InitializVariables);
    o.on("LevelCompleted", &NewLevelManager::LevelCompleted);
    o.on("RecordLevel", &NewLevelManager::RecordLevel);
    o.on("Completed", &NewLevelManager::Completed);
    o.on("Reset", &NewLevelManager::Reset);
    o.on("InitializeLevel", &NewLevelManager::InitializeLevel);
    o.on("InitializeIcon", &NewLevelManager::InitializeIcon);
    o.on("Right", &NewLevelManager::Right);
    o.on("Left", &NewLevelManager::Left);
    o.on("LeftRightHandler", &NewLevelManager::LeftRightHandler);
    o.on("BtnsFun", &NewLevelManager::BtnsFun);
    o.on("MainMenu", &NewLevelManager::MainMenu);
}

// ---------------------------------------------------------------- creation

void NewLevelManager::Awake() {
    if (ins && ins.get() != this) {
        destroy(gameObject());  // at the end of the frame; this visit's pages are built first
    } else {
        ins = this;
        dontDestroyOnLoad(gameObject());
    }
    // Pages must exist before InitializVariables runs, because it shows one of them from
    // lvlPrefab; with an empty list showPage would return without showing anything. A later copy
    // builds its own set here and passes it on below.
    if (zigzag) InitializeLevel();
    if (icons) InitializeIcon();
    InitializVariables();
    if (NewLevelManager* survivor = ins.get(); survivor && survivor != this) {
        // The buttons of this visit reach the survivor (they call the live manager): hand it the
        // pages and arrows of this visit, which outlive this copy. Then it refreshes from the file
        // as on its own creation, so its marker and page follow every completion and reset of the
        // run, not only the state of the first visit.
        survivor->lvlPrefab = lvlPrefab;
        survivor->btnLeft = btnLeft;
        survivor->btnRight = btnRight;
        survivor->btnReset = btnReset;
        survivor->parentSecond = parentSecond;
        survivor->stopAllRoutines();  // a page change of the last visit must not turn this one's pages
        survivor->InitializVariables();
    }
}

void NewLevelManager::OnDestroy() {
    // A later copy is destroyed while the survivor lives on, so its OnDestroy must leave ins
    // alone; clearing it would let the next Awake take over as a second survivor.
    if (ins.get() == this) ins = nullptr;
}

// ---------------------------------------------------------------- progress

void NewLevelManager::Load() { ProgressOps::load(*this); }

void NewLevelManager::Save() { ProgressOps::save(*this); }

// Scans the whole array without stopping, so the last unlocked entry wins even if a locked one
// lies before it. With {true, true, false} the page index becomes 1 and currentLevel, which counts
// from 1, becomes 2. A null array leaves both as they were.
void NewLevelManager::findCurrentLevel() {
    if (!Levels) return;
    for (std::size_t i = 0; i < Levels->size(); ++i)
        if ((*Levels)[i]) {
            tempCurLvl = static_cast<int>(i);
            currentLevel = static_cast<int>(i) + 1;
        }
}

void NewLevelManager::InitializVariables() {
    ProgressOps::initialize(*this);
    findCurrentLevel();
    showPage(tempCurLvl, true);
    LeftRightHandler();
}

void NewLevelManager::LevelCompleted(int star) {
    RecordLevel(star);
    SceneManager::reloadActiveScene();
}

// The setting counts levels from 1. When it is unset, the 0 falls below the lowest level, so
// record() changes nothing in the progress.
void NewLevelManager::RecordLevel(int star) {
    ProgressOps::record(*this, SettingsStore::current().getInt("Complete", 0), star);
}

// Records the highest unlocked level instead of the one in the "Complete" setting. At currentLevel
// 2 this unlocks Levels[2] and puts the stars in Stars[1]; at the last level nothing is recorded,
// but the scene still reloads.
void NewLevelManager::Completed(int star) {
    Log::write(std::to_string(currentLevel));
    ProgressOps::record(*this, currentLevel, star);
    SceneManager::reloadActiveScene();
}

void NewLevelManager::Reset() {
    // Passing true marks the saved record as a first start, so the next initialize() replaces it
    // with fresh progress whose flag is false. The scan that follows brings the static index back
    // to 0, since just level 1 is unlocked.
    ProgressOps::fresh(*this, true);
    findCurrentLevel();
    Save();
    SceneManager::reloadActiveScene();
}

// ---------------------------------------------------------------- pages

void NewLevelManager::InitializeLevel() {
    lvlPrefab.assign(static_cast<std::size_t>(std::max(TotalLevels, 0)), nullptr);
    GameObject* tpl = IconPrefab.get();
    if (!tpl) {
        Log::write("NewLevelManager: IconPrefab is not set; no level pages are built");
        return;
    }
    for (int i = 0; i < TotalLevels; ++i) {
        GameObject& page = instantiate(*tpl, parentSecond.get(), false);
        if (auto* rt = page.getComponent<RectTransform>()) {
            rt->setAnchoredPosition({0, 0});
            rt->setSizeDelta({0, 0});
        }
        page.transform().setLocalScale(glm::vec3(1));
        page.setName(std::to_string(i + 1));
        page.setActive(false);
        lvlPrefab[static_cast<std::size_t>(i)] = &page;
    }
}

void NewLevelManager::InitializeIcon() {
    GameObject* tpl = IconPrefab.get();
    if (!tpl) return;
    for (int i = 1; i <= TotalLevels; ++i) {
        GameObject& g = instantiate(*tpl);
        g.transform().setLocalScale(glm::vec3(1));
        g.setName(std::to_string(i));
    }
}

void NewLevelManager::showPage(int index, bool on) {
    if (index < 0 || static_cast<std::size_t>(index) >= lvlPrefab.size()) return;
    if (GameObject* p = lvlPrefab[static_cast<std::size_t>(index)].get()) p->setActive(on);
}

namespace {
// Switches the component itself, apart from the interactable state set by BtnsFun and
// LeftRightHandler, so an arrow can be off during a page change and come back without losing its
// end-of-list state.
void enableButton(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get())
        if (auto* b = o->getComponent<Button>()) b->setEnabled(on);
}
void enableAnimator(GameObject* page, bool on) {
    if (page)
        if (auto* a = page->getComponent<Animator>()) a->setEnabled(on);
}
}  // namespace

void NewLevelManager::Right() {
    // The last page has no right neighbour, so with 26 levels a turn can start from index 0 to 24.
    // Left mirrors this with 1 to 25.
    if (!(tempCurLvl >= 0 && tempCurLvl < TotalLevels - 1)) return;
    enableButton(btnRight, false);
    if (static_cast<std::size_t>(tempCurLvl) < lvlPrefab.size()) enableAnimator(lvlPrefab[static_cast<std::size_t>(tempCurLvl)].get(), true);
    startRoutine(Iright());
}

void NewLevelManager::Left() {
    if (!(tempCurLvl >= 1 && tempCurLvl <= TotalLevels - 1)) return;
    if (static_cast<std::size_t>(tempCurLvl) < lvlPrefab.size()) enableAnimator(lvlPrefab[static_cast<std::size_t>(tempCurLvl)].get(), true);
    startRoutine(Ileft());
    enableButton(btnLeft, false);
}

namespace {
// A page rests at full size; the slide animation shrinks it, and disabling the animator halfway
// leaves it where the clip was, so each page change puts both pages back at rest.
void atRest(GameObject& page) { page.transform().setLocalScale(glm::vec3(1)); }

// The second half of a page change: the old page goes, the neighbour shows (with its lock
// hint when locked).
void turnPage(std::vector<Ref<GameObject>>& pages, int from, int to) {
    auto at = [&](int i) -> GameObject* {
        return i >= 0 && static_cast<std::size_t>(i) < pages.size() ? pages[static_cast<std::size_t>(i)].get() : nullptr;
    };
    if (GameObject* old = at(from)) {
        old->setActive(false);
        // The animator goes off before the scale is reset, so it cannot write its own scale over
        // the resting one afterwards.
        enableAnimator(old, false);
        atRest(*old);
    }
    GameObject* page = at(to);
    if (!page) return;
    if (auto* icon = page->getComponent<Levels>())
        if (!icon->Unlock)
            if (GameObject* lock = icon->LockIcon.get())
                if (lock->transform().childCount() > 0) lock->transform().getChild(0).gameObject().setActive(true);
    atRest(*page);
    page->setActive(true);
}
}  // namespace

Routine NewLevelManager::Iright() {
    // The wait leaves the old page visible while its animator, enabled in Right, runs. The index
    // is read and moved after it, so until then the rest of the class still sees the old page.
    co_await seconds(0.3f);
    enableButton(btnRight, true);
    int from = tempCurLvl;
    tempCurLvl += 1;
    turnPage(lvlPrefab, from, tempCurLvl);
    LeftRightHandler();
}

Routine NewLevelManager::Ileft() {
    co_await seconds(0.3f);
    enableButton(btnLeft, true);
    int from = tempCurLvl;
    tempCurLvl -= 1;
    turnPage(lvlPrefab, from, tempCurLvl);
    LeftRightHandler();
}

Routine NewLevelManager::IWait() { co_await seconds(1); }

// Matches the arrows to the page index: with 26 pages, 0 leaves just the right arrow usable, 1 to
// 24 both, and 25 just the left one.
void NewLevelManager::LeftRightHandler() {
    if (tempCurLvl == 0) {
        BtnsFun(false);
    } else if (tempCurLvl > 0 && tempCurLvl < TotalLevels - 1) {
        for (const Ref<GameObject>* g : {&btnLeft, &btnRight})
            if (GameObject* o = g->get())
                if (auto* b = o->getComponent<Button>()) b->setInteractable(true);
    } else if (tempCurLvl == TotalLevels - 1) {
        BtnsFun(true);
    }
}

void NewLevelManager::BtnsFun(bool b) {
    if (GameObject* o = btnLeft.get())
        if (auto* btn = o->getComponent<Button>()) btn->setInteractable(b);
    if (GameObject* o = btnRight.get())
        if (auto* btn = o->getComponent<Button>()) btn->setInteractable(!b);
}

void NewLevelManager::MainMenu() { SceneManager::loadScene("MainMenu"); }

}  // namespace ovalune
