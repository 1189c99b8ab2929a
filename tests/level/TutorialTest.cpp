// TutorialTest: tips one after another, a double tap, and the last tip starting the level.
#include "level/Tutorial.h"

#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class TutorialTest : public test::EngineHarness {
protected:
    GamePlay* g = nullptr;
    Tutorial* t = nullptr;
    GameObject* root = nullptr;
    std::vector<GameObject*> items, ui;

    void open(int tips) {
        SettingsStore::current().setInt("CurrentLevel", 1);
        loadBuilt("Game", [this, tips] {
            root = &GameObject::create("Tutorial");
            root->setActive(false);
            t = &root->addComponent<Tutorial>();
            t->guide.assign(static_cast<std::size_t>(tips), {});
            for (int i = 0; i < tips; ++i) {
                GameObject& item = GameObject::create("Item" + std::to_string(i));
                item.setActive(false);
                GameObject& el = GameObject::create("UI" + std::to_string(i));
                el.setActive(false);
                el.transform().setParent(&root->transform());
                t->guide[static_cast<std::size_t>(i)].item = item;
                t->guide[static_cast<std::size_t>(i)].UI_Element = el;
                items.push_back(&item);
                ui.push_back(&el);
            }
            GamePlay& c = GameObject::create("GamePlay").addComponent<GamePlay>();
            c.levels.assign(1, {});
            c.tutorial = root;
            g = &c;
        });
        frames(1);
        ASSERT_TRUE(root->activeSelf());
        EXPECT_EQ(Tutorial::instance.get(), t);
        EXPECT_TRUE(items[0]->activeSelf());
        EXPECT_TRUE(ui[0]->activeSelf());
    }
};

TEST_F(TutorialTest, NextWalksThroughTheTipsAndTheLastStartsTheLevel) {
    open(3);
    t->Next(0);
    EXPECT_TRUE(logged("Next"));
    runFor(0.45);
    EXPECT_FALSE(items[1]->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(items[0]->activeSelf());
    EXPECT_TRUE(items[1]->activeSelf());
    EXPECT_TRUE(ui[1]->activeSelf());
    EXPECT_TRUE(ui[0]->activeSelf()) << "a tip's element stays until the tutorial closes";
    t->Next(1);
    runFor(0.55);
    EXPECT_TRUE(items[2]->activeSelf());
    t->Next(2);
    runFor(0.45);
    EXPECT_TRUE(root->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(SettingsStore::current().getInt("Tutorial"), 1);
    EXPECT_TRUE(g->timeStop);
    runFor(1);
    EXPECT_FALSE(g->timeStop) << "the level starts 1 s after the tutorial closed";
}

TEST_F(TutorialTest, TappingTheSameTipTwiceOpensTheNextOnce) {
    open(3);
    t->Next(0);
    t->Next(0);
    runFor(0.55);
    EXPECT_TRUE(items[1]->activeSelf());
    EXPECT_FALSE(items[2]->activeSelf());
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(TutorialTest, LastStartsTheLevelAtOnce) {
    open(3);
    t->Last(1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(SettingsStore::current().getInt("Tutorial"), 1);
    runFor(1.05);
    EXPECT_FALSE(g->timeStop);
}

}  // namespace
}  // namespace ovalune
