// TutorialTest: tips one after another, a double tap, and the last tip starting the level; the
// game scene's own tutorial as a player sees it: one readable tip at a time, tapped through.
#include "level/Tutorial.h"

#include <cmath>

#include "app/ScenarioInput.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Drives the tutorial in two ways. TutorialTest builds a small scene by hand and calls Next and
// Last directly, so that delays can be pinned between two points in time; TutorialOnScreen loads
// the real content, taps the card buttons through ScenarioInput and measures what is drawn. In the
// first, open has to run before g, t, root, items or ui are used, since it fills them with
// pointers into the loaded scene. Both fixtures' tests store CurrentLevel 1 before the scene
// loads.
class TutorialTest : public test::EngineHarness {
protected:
    GamePlay* g = nullptr;
    Tutorial* t = nullptr;
    GameObject* root = nullptr;
    std::vector<GameObject*> items, ui;

    // Needs at least one tip, because the closing checks read items[0] and ui[0]. It returns one
    // frame after the load, with tip 0 open and nothing tapped yet.
    void open(int tips) {
        SettingsStore::current().setInt("CurrentLevel", 1);
        loadBuilt("Game", [this, tips] {
            root = &GameObject::create("Tutorial");
            // The root goes inactive here, so the check after the first frame proves that the
            // running scene switched it on and that this setup did not leave it on.
            root->setActive(false);
            t = &root->addComponent<Tutorial>();
            t->guide.assign(static_cast<std::size_t>(tips), {});
            for (int i = 0; i < tips; ++i) {
                GameObject& item = GameObject::create("Item" + std::to_string(i));
                item.setActive(false);
                GameObject& el = GameObject::create("UI" + std::to_string(i));
                el.setActive(false);
                // The element is a child of the root and goes out of sight with it; the item is
                // not.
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
    // The two steps bracket the delay of Next: at 0.45 s tip 1 is still closed, at 0.55 s it is
    // open. A shorter or a longer delay fails one of them.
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
    // The tutorial closed about 0.5 s after the tap and the clock now stands at 0.55 s, so the
    // game is still stopped. One more second reaches 1.55 s, just past the start of the level.
    EXPECT_TRUE(g->timeStop);
    runFor(1);
    EXPECT_FALSE(g->timeStop) << "the level starts 1 s after the tutorial closed";
}

TEST_F(TutorialTest, TappingTheSameTipTwiceOpensTheNextOnce) {
    open(3);
    t->Next(0);
    // The second call arrives while the first is still waiting out its delay. Were both to count,
    // tip 2 could open as well.
    t->Next(0);
    runFor(0.55);
    EXPECT_TRUE(items[1]->activeSelf());
    EXPECT_FALSE(items[2]->activeSelf());
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(TutorialTest, LastStartsTheLevelAtOnce) {
    open(3);
    // Last does without the half second of Next: the root is off before another frame runs. The
    // second before the level starts still applies, hence the 1.05 s below.
    t->Last(1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(SettingsStore::current().getInt("Tutorial"), 1);
    runFor(1.05);
    EXPECT_FALSE(g->timeStop);
}

// ---------------------------------------------------------------- the game scene's tips

class TutorialOnScreen : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    static bool shows(const Graphic& g) { return g.isActiveAndEnabled() && g.color.a > 0.01f; }

    /// Texts of the tutorial that are on screen, button labels left out.
    std::vector<Text*> tipTexts(GameObject& root) {
        std::vector<Text*> out;
        // A label inside a Button would raise the count and break the check for exactly one tip
        // text.
        for (Text* t : root.getComponentsInChildren<Text>())
            if (shows(*t) && !t->text.empty() && !t->getComponentInParent<Button>()) out.push_back(t);
        return out;
    }
    /// Layers of the tutorial that darken the whole screen.
    int dimLayers(GameObject& root) {
        int n = 0;
        for (Image* i : root.getComponentsInChildren<Image>()) {
            // Two opposite corners stand for the whole screen; at 1280 by 720 they are (1, 1) and
            // (1279, 719). An upright rectangle that holds both also holds what lies between them.
            RectTransform* r = i->rectTransform();
            if (shows(*i) && r->containsScreenPoint({1, 1}) &&
                r->containsScreenPoint({Screen::width() - 1.0f, Screen::height() - 1.0f}))
                ++n;
        }
        return n;
    }
    /// WCAG contrast of a text against the nearest image behind it (translucent ones over grey).
    static float contrast(const Text& t) {
        // Stays in use when no ancestor has a visible image. White text then scores 1.05 / 0.264,
        // about 4.0, and misses the 4.5 asked for below.
        Color back{0.5f, 0.5f, 0.5f, 1};
        for (Transform* p = t.transform().parent(); p; p = p->parent())
            if (Image* i = p->gameObject().getComponent<Image>(); i && shows(*i)) {
                back = i->color;
                break;
            }
        auto lum = [](Color c, float over) {
            auto ch = [&](float v) {
                // Alpha is resolved before the curve is applied: white at alpha 0.5 over grey 0.5
                // becomes 0.75.
                v = v * c.a + over * (1 - c.a);
                return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
            };
            return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
        };
        float a = lum(t.color, 0.5f), b = lum(back, 0.5f);
        // The lighter one goes on top, so the result is at least 1 whichever is brighter. Black on
        // white gives 1.05 / 0.05 = 21.
        return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
    }
};

TEST_F(TutorialOnScreen, ShowsOneReadableTipAtATimeAndItsButtonsTakeTheTap) {
    SettingsStore::current().setInt("CurrentLevel", 1);
    loadAndStart("Game");
    Tutorial* t = Tutorial::instance.get();
    ASSERT_NE(t, nullptr);
    GameObject& root = t->gameObject();
    ScenarioInput input([this] { frames(1); }, kDt);
    for (std::size_t i = 0; i < t->guide.size(); ++i) {
        SCOPED_TRACE("tip " + std::to_string(i));
        std::vector<Text*> shown = tipTexts(root);
        ASSERT_EQ(shown.size(), 1u) << "tips overlap";
        GameObject* tip = t->guide[i].item.get();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(shown[0]->transform().isChildOf(tip->transform()));
        EXPECT_GE(contrast(*shown[0]), 4.5f) << "\"" << shown[0]->text << "\" is hard to read";
        EXPECT_EQ(dimLayers(root), 1) << "each tip darkens the screen again";

        std::string error;
        ASSERT_TRUE(input.tap(tip->transform().path() + "/Card/btnNext", error)) << error;
        // Outlasts the half-second delay, so the next round meets the next tip, and after the last
        // round the tutorial is closed.
        runFor(0.55);
    }
    EXPECT_FALSE(root.activeInHierarchy());
    EXPECT_EQ(SettingsStore::current().getInt("Tutorial"), 1);
}

}  // namespace
}  // namespace ovalune
