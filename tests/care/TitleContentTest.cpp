// TitleContentTest: the title screen and the menus from the real content at 1280 x 720: their moving
// decorations never take a press from a button, and the rating panel switches off every collider
// of the screen under it.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "care/GUIManager.h"
#include "care/RatePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PointerSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class TitleContentTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    void SetUp() override {
        EngineHarness::SetUp();
        Screen::setSize(1280, 720);
        engine().settings().setInt("Policy", 2);
    }

    /// Every object below `root` (itself included), active or not.
    static std::vector<GameObject*> below(GameObject& root) {
        std::vector<GameObject*> out{&root};
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t c = 0; c < out[i]->transform().childCount(); ++c)
                out.push_back(&out[i]->transform().getChild(c).gameObject());
        return out;
    }
    /// A root object of the active scene by name, active or not.
    static GameObject* root(std::string_view name) {
        for (GameObject* g : SceneManager::activeScene().rootObjects())
            if (g->name() == name) return g;
        return nullptr;
    }
    static std::vector<GameObject*> everything() {
        std::vector<GameObject*> out;
        for (GameObject* root : SceneManager::activeScene().rootObjects())
            for (GameObject* g : below(*root)) out.push_back(g);
        return out;
    }

    /// Where a press at the middle of `g` goes: the object that takes it, "nothing" or "no point".
    static std::string landing(const GameObject& g) {
        glm::vec2 at{-1};
        if (auto ui = EventSystem::screenPointOf(g)) {
            at = *ui;
        } else if (const Collider2D* c = g.getComponent<Collider2D>(); c && Camera::main()) {
            at = glm::vec2(Camera::main()->worldToScreenPoint(c->bounds().center));
        }
        if (at.x < 0 || at.y < 0 || at.x >= 1280 || at.y >= 720) return "no point on the screen";
        if (EventSystem* es = EventSystem::current())
            if (EventSystem::PressTarget ui = es->pressTarget(at); ui.graphic)
                return ui.receiver() ? ui.receiver()->transform().path() : "a bare graphic";
        GameObject* hit = PointerSystem::current()->hitTest(at);
        return hit ? hit->transform().path() : "nothing";
    }

    /// The buttons a player can press now: UI buttons and objects with an enabled 2D collider.
    static std::vector<GameObject*> pressables() {
        std::vector<GameObject*> out;
        for (GameObject* g : everything()) {
            if (!g->activeInHierarchy()) continue;
            const Collider2D* c = g->getComponent<Collider2D>();
            const Button* b = g->getComponent<Button>();
            if ((b && b->isEnabled()) || (c && c->isEnabled())) out.push_back(g);
        }
        return out;
    }

    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    static Pose poseOf(const GameObject& g) { return {g.transform().position(), g.transform().rotation()}; }
};

TEST_F(TitleContentTest, MenuDecorationsMoveWithoutEverTakingAPress) {
    struct Case {
        const char* scene;
        const char* decorations;
        std::size_t buttons;  // at least this many to press
    };
    const Case cases[] = {{"Title", "/Decorations", 5},
                          {"LevelSelection", "/Canvas/Decorations", 4},
                          {"RoomSelection", "/Decorations", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        loadAndStart(c.scene);
        GameObject* decorRoot = GameObject::find(c.decorations);
        ASSERT_NE(decorRoot, nullptr);
        // Weak references: a fly-out decoration destroys itself when its animation ends.
        std::vector<Ref<GameObject>> decor;
        std::vector<Pose> before;
        for (GameObject* g : below(*decorRoot)) {
            decor.emplace_back(g);
            EXPECT_EQ(g->getComponent<Collider2D>(), nullptr) << g->transform().path();
            EXPECT_EQ(g->getComponent<Collider>(), nullptr) << g->transform().path();
            if (const Graphic* gr = g->getComponent<Graphic>()) {
                EXPECT_FALSE(gr->raycastTarget) << g->transform().path();
            }
            before.push_back(poseOf(*g));
        }
        // Over a few seconds of motion, every button keeps taking its own press.
        for (int moment = 0; moment < 4; ++moment) {
            std::vector<GameObject*> buttons = pressables();
            EXPECT_GE(buttons.size(), c.buttons);
            for (GameObject* b : buttons) EXPECT_EQ(landing(*b), b->transform().path()) << "at moment " << moment;
            runFor(1.3);
        }
        int moved = 0;
        for (std::size_t i = 0; i < decor.size(); ++i) {
            if (!decor[i]) continue;
            const Pose now = poseOf(*decor[i]);
            moved += glm::distance(now.position, before[i].position) > 1e-3f ||
                     std::abs(glm::dot(now.rotation, before[i].rotation)) < 0.9999f;
        }
        EXPECT_GE(moved, 3);
    }
}

TEST_F(TitleContentTest, RatingPanelSwitchesOffEveryColliderOfTheScreenAndTakesItsOwnTaps) {
    loadAndStart("Title");
    GameObject* panelObject = root("RatePanel");
    ASSERT_NE(panelObject, nullptr);
    RatePanel* panel = panelObject->getComponent<RatePanel>();
    ASSERT_NE(panel, nullptr);
    std::set<GameObject*> inPanel;
    for (GameObject* g : below(*panelObject)) inPanel.insert(g);
    std::set<std::string> screen, listed;
    for (GameObject* g : everything())
        if (!inPanel.count(g) && g->getComponent<Collider2D>()) screen.insert(g->transform().path());
    for (const Ref<BoxCollider2D>& c : panel->CollidersToDeactivate) {
        ASSERT_TRUE(c);
        listed.insert(c->transform().path());
    }
    EXPECT_EQ(listed, screen);
    EXPECT_FALSE(panelObject->activeSelf());

    GameObject::find("/GUIManager")->sendMessage("RestartButtonMouseDown");
    frames(2);
    ASSERT_TRUE(panelObject->activeSelf());
    for (const Ref<BoxCollider2D>& c : panel->CollidersToDeactivate) EXPECT_FALSE(c->isEnabled()) << c->transform().path();
    // The stars, the action button and close take their own taps; nothing else can be pressed.
    std::vector<GameObject*> buttons = pressables();
    std::set<std::string> pressable;
    for (GameObject* b : buttons) {
        pressable.insert(b->transform().path());
        EXPECT_EQ(landing(*b), b->transform().path());
    }
    EXPECT_EQ(pressable, (std::set<std::string>{"/RatePanel/Star1", "/RatePanel/Star2", "/RatePanel/Star3",
                                                 "/RatePanel/Star4", "/RatePanel/Star5",
                                                 "/RatePanel/RateContactButton", "/RatePanel/Close"}));
}

}  // namespace
}  // namespace ovalune
