// LevelSelectionTest: the level selection of the game's content as a player meets it: the pages
// follow the stored progress at every opening, Reset asks before it erases, and a page paged back
// to shows at full size.
#include <fstream>
#include <functional>

#include "app/FieldPath.h"
#include "app/ScenarioInput.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "screens/NewLevelManager.h"
#include "screens/ProgressFile.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class LevelSelectionTest : public test::EngineHarness {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        EngineHarness::SetUp();
    }
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    /// Progress of the game's 26 levels with levels 1 .. stars.size() + 1 unlocked.
    void store(std::vector<std::int32_t> stars) {
        LevelDataNew d;
        auto levels = std::make_shared<std::vector<bool>>(26, false);
        for (std::size_t i = 0; i <= stars.size(); ++i) (*levels)[i] = true;
        stars.resize(26, 0);
        d.setStars(std::make_shared<std::vector<std::int32_t>>(stars));
        d.setLevels(levels);
        std::ofstream(dataDir() / "LevelData.dat", std::ios::binary)
            << ProgressFile::encode(d, LevelDataNew::kClassName);
    }
    std::vector<bool> unlockedOnDisk() {
        return *ProgressFile::load(LevelDataNew::kClassName).data->getLevels();
    }

    GameObject& at(const std::string& path) {
        std::string error;
        GameObject* g = findObject(path, error);
        if (!g) throw std::runtime_error(error);
        return *g;
    }
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }
    std::string page(int n) { return "/Canvas/Pages/" + std::to_string(n); }
    void tap(const std::string& path) {
        std::string error;
        ASSERT_TRUE(input.tap(path, error)) << error;
    }
    /// How many of the page's stars show.
    int starsOn(int n) {
        int shown = 0;
        for (int s = 1; s <= 3; ++s) shown += active(page(n) + "/Stars/Star" + std::to_string(s));
        return shown;
    }

    ScenarioInput input{[this] { frames(1); }, kDt};
};

// The manager kept across loads refreshes at every opening: what was stored since the last visit
// shows, not the state of the first visit of the run.
TEST_F(LevelSelectionTest, EveryOpeningShowsTheStoredProgress) {
    struct Case {
        const char* what;
        std::function<void()> change;  // while the screen is closed
        int next;                      // the highest unlocked level: its page opens with the marker
        int starsBefore;               // stars of the level before it
    } cases[] = {
        {"a level completed in the game",
         [] {
             SettingsStore::current().setInt("Complete", 1);
             NewLevelManager::ins->LevelCompleted(2);
         },
         2, 2},
        {"progress stored by another run", [this] { store({3, 1}); }, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dataDir() / "LevelData.dat");
        start();
        loadAndStart("LevelSelection");
        ASSERT_TRUE(active(page(1) + "/CurrentLevel"));
        loadAndStart("MainMenu");
        c.change();
        loadAndStart("LevelSelection");

        EXPECT_TRUE(active(page(c.next)));
        EXPECT_TRUE(active(page(c.next) + "/CurrentLevel"));
        EXPECT_EQ(starsOn(c.next), 0);
        tap("/Canvas/btnLeft");
        runFor(0.4);
        ASSERT_TRUE(active(page(c.next - 1)));
        EXPECT_FALSE(active(page(c.next - 1) + "/CurrentLevel"));
        EXPECT_EQ(starsOn(c.next - 1), c.starsBefore);
    }
}

TEST_F(LevelSelectionTest, ResetAsksFirstNoKeepsTheProgressYesErasesIt) {
    store({3, 2});
    loadAndStart("LevelSelection");
    ASSERT_TRUE(active(page(3)));
    const std::vector<bool> before = unlockedOnDisk();

    tap("/Canvas/ResetButton");
    EXPECT_TRUE(active("/Canvas/ResetConfirm"));
    EXPECT_EQ(at("/Canvas/ResetConfirm/Panel/Question").getComponent<Text>()->text, "Reset all progress?");
    std::string error;
    EXPECT_FALSE(input.tap("/Canvas/btnLeft", error)) << "the question covers the screen";
    tap("/Canvas/ResetConfirm/Panel/NoButton");
    frames(2);
    EXPECT_FALSE(active("/Canvas/ResetConfirm"));
    EXPECT_EQ(unlockedOnDisk(), before);
    EXPECT_TRUE(active(page(3)));
    EXPECT_TRUE((*NewLevelManager::ins->Levels)[2]);

    // Yes, tapped while a page still slides: the screen reloads and the slide of the page it
    // left does not turn the new pages.
    tap("/Canvas/btnRight");
    tap("/Canvas/ResetButton");
    tap("/Canvas/ResetConfirm/Panel/YesButton");
    runFor(0.4);
    std::vector<bool> fresh(26, false);
    fresh[0] = true;
    EXPECT_EQ(unlockedOnDisk(), fresh);
    EXPECT_TRUE(active(page(1)));
    EXPECT_FALSE(active(page(2)));
    EXPECT_EQ(NewLevelManager::tempCurLvl, 0);
    EXPECT_TRUE(active(page(1) + "/CurrentLevel"));
    EXPECT_FALSE(active("/Canvas/ResetConfirm"));
}

// The slide shrinks the page it leaves; a page paged back to is at full size again.
TEST_F(LevelSelectionTest, PagesShowAtFullSizeAfterPagingBackAndForth) {
    store({3});
    loadAndStart("LevelSelection");
    ASSERT_TRUE(active(page(2)));
    tap("/Canvas/btnLeft");
    runFor(0.15);
    EXPECT_LT(at(page(2)).transform().localScale().x, 0.95f) << "the slide plays";
    runFor(0.3);
    for (auto [arrow, shown] : {std::pair{"/Canvas/btnRight", 2}, std::pair{"/Canvas/btnLeft", 1}}) {
        tap(arrow);
        runFor(0.4);
        ASSERT_TRUE(active(page(shown))) << arrow;
        EXPECT_FLOAT_EQ(at(page(shown)).transform().localScale().x, 1) << arrow;
        EXPECT_FLOAT_EQ(at(page(shown)).transform().localScale().y, 1) << arrow;
    }
}

}  // namespace
}  // namespace ovalune
