// HomeRoomContentTest: the home room's real content at 1280 x 720, played through the pointer.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/ScenarioInput.h"
#include "care/HomeScreenManager.h"
#include "care/ToolButton.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PointerSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

constexpr const char* kRoom = "/Rooms/HomeRoom";

class HomeRoomContentTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    void SetUp() override {
        EngineHarness::SetUp();
        Screen::setSize(1280, 720);
        engine().settings().setInt("Policy", 2);
        engine().settings().setInt("Tutorial", 1);
    }

    /// The game scene playing `level`, once its instruction has typed itself and slid away.
    void playLevel(int level) {
        engine().settings().setInt("CurrentLevel", level);
        loadAndStart("Game");
        runFor(7);
    }

    std::string path(const char* relative) const { return std::string(kRoom) + "/" + relative; }
    /// The object at a full path, active or not (the root is active).
    static GameObject* at(const std::string& full) {
        std::size_t slash = full.find('/', 1);
        GameObject* root = GameObject::find(full.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().find(full.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    GameObject* object(const char* relative) const { return at(path(relative)); }

    void drag(const std::string& from, const std::string& to) {
        std::string error;
        ASSERT_TRUE(input.drag(from, to, ScenarioInput::kDragSeconds, error)) << error;
    }
    void tap(const std::string& at) {
        std::string error;
        ASSERT_TRUE(input.tap(at, error)) << error;
    }

    /// Where a press at the middle of `tool`'s collider goes: the path of the UI element or of
    /// the collider that takes it, "nothing", or "off the screen".
    static std::string landing(const GameObject& tool) {
        Camera* cam = Camera::main();
        const Collider2D* c = tool.getComponent<Collider2D>();
        if (!cam || !c) return "no camera or collider";
        glm::vec2 at(cam->worldToScreenPoint(c->bounds().center));
        if (at.x < 0 || at.y < 0 || at.x >= 1280 || at.y >= 720) return "off the screen";
        if (EventSystem* es = EventSystem::current())
            if (EventSystem::PressTarget ui = es->pressTarget(at); ui.graphic)
                return "the UI's " + ui.receiver()->transform().path();
        GameObject* hit = PointerSystem::current()->hitTest(at);
        return hit ? hit->transform().path() : "nothing";
    }

    /// Every tool of the room that is shown and takes presses now; each must take its own, but
    /// those listed in `covered`, whose presses the object given with them must take.
    void expectEveryToolTakesItsPress(const GameObject& room, std::size_t atLeast,
                                      const std::map<std::string, std::string>& covered = {}) {
        std::vector<std::string> tools;
        std::vector<const GameObject*> open{&room};
        while (!open.empty()) {
            const GameObject& g = *open.back();
            open.pop_back();
            if (!g.activeInHierarchy()) continue;
            const Collider2D* c = g.getComponent<Collider2D>();
            if (g.getComponent<ToolButton>() && c && c->isEnabled()) tools.push_back(g.transform().path());
            for (std::size_t i = 0; i < g.transform().childCount(); ++i) open.push_back(&g.transform().getChild(i).gameObject());
        }
        EXPECT_GE(tools.size(), atLeast);
        for (const std::string& t : tools) {
            auto c = covered.find(t);
            EXPECT_EQ(landing(*at(t)), c == covered.end() ? t : c->second);
        }
    }

    void juiceTheFruits() {
        for (const char* fruit : {"KitchenStaffs/JuiceApple", "KitchenStaffs/JuiceOrange", "KitchenStaffs/JuiceBanana"})
            drag(path(fruit), path("KitchenStaffs/MixtureMachine/Mixture"));
        runFor(1.1);  // juicing: the machine takes touches once the juice is made
    }

    ScenarioInput input{[this] { frames(1); }, kDt};
};

// ---------------------------------------------------------------- layout

TEST_F(HomeRoomContentTest, EveryToolInViewTakesItsOwnPressInTheGameScene) {
    {
        SCOPED_TRACE("level 4: the living room");
        playLevel(4);
        expectEveryToolTakesItsPress(*GameObject::find(kRoom), 7);  // 3 snacks and headphones, basket, belly, apple, lamp
        EXPECT_FALSE(object("BackButton")->activeInHierarchy());
        EXPECT_FALSE(object("PlayButton")->activeInHierarchy());
    }
    {
        SCOPED_TRACE("level 6: the music player open over the table");
        playLevel(6);
        drag(path("TableStaffs/HeadPhone"), path("MomFeatures/BellyCollider"));
        runFor(0.5);
        ASSERT_TRUE(object("iPodSystem")->activeInHierarchy());
        // The panel keeps presses from the table under it.
        expectEveryToolTakesItsPress(*GameObject::find(kRoom), 10,
                                     {{path("TableStaffs/MedicinePillToEat"), path("iPodSystem")}});
    }
    {
        SCOPED_TRACE("level 2: the kitchen, then the juice poured");
        playLevel(2);
        expectEveryToolTakesItsPress(*GameObject::find(kRoom), 6);  // 3 fruits, belly, apple, lamp
        juiceTheFruits();
        expectEveryToolTakesItsPress(*GameObject::find(kRoom), 4);  // the machine, belly, apple, lamp
        tap(path("KitchenStaffs/MixtureMachine"));
        runFor(4.1);
        expectEveryToolTakesItsPress(*GameObject::find(kRoom), 4);  // the glass, belly, apple, lamp
    }
}

TEST_F(HomeRoomContentTest, EveryToolTakesItsOwnPressInTheRoomsOwnScene) {
    loadAndStart("HomeScene");
    runFor(2.1);
    GameObject* room = GameObject::find("/HomeRoom");
    ASSERT_NE(room, nullptr);
    expectEveryToolTakesItsPress(*room, 8);  // 3 fruits, belly, apple, lamp, back, play
    EXPECT_TRUE(at("/HomeRoom/BackButton")->activeInHierarchy());
}

// ---------------------------------------------------------------- the glass

TEST_F(HomeRoomContentTest, TheGlassTakesNoPressUntilTheJuiceHasPouredIntoIt) {
    playLevel(2);
    std::string error;
    const std::string glass = path("KitchenStaffs/JuiceGlass");
    juiceTheFruits();
    ASSERT_TRUE(object("KitchenStaffs/JuiceGlass")->activeInHierarchy()) << "the glass shows once the juice is made";
    EXPECT_FALSE(input.press(glass, error));
    EXPECT_NE(error.find("lands on nothing"), std::string::npos) << error;

    tap(path("KitchenStaffs/MixtureMachine"));
    runFor(3.8);  // pouring
    EXPECT_FALSE(input.press(glass, error)) << "pickable during the pour";
    EXPECT_FALSE(logged("DD"));
    runFor(0.3);
    ASSERT_TRUE(input.press(glass, error)) << error;
    EXPECT_TRUE(logged("DD"));
    ASSERT_TRUE(input.release(error)) << error;
}

// ---------------------------------------------------------------- the back button

struct BackCase {
    const char* name;
    const char* thing;   // the room scene's level kind
    bool toKitchen;      // the fruit basket is touched first
    const char* scene;   // where the back button leads
};

class HomeRoomBackButton : public HomeRoomContentTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(HomeRoomBackButton, LeadsToTheRoomSelectionFromTheLivingRoomAndToTheRoomAgainFromTheKitchen) {
    const BackCase& c = GetParam();
    // The room's own scene, as content/scenes/HomeScene.json builds it, with the case's level kind.
    loadContent("HomeSceneCase", std::string(R"({"objects": [
      {"include": "rooms/RoomSceneFrame.json"},
      {"include": "rooms/HomeRoom.json", "overrides": {"HomeRoom": {"active": true, "position": [0, 0, 0]}}},
      {"name": "RoomLevel", "components": [{"type": "RoomLevel",
        "fields": {"_2DlvlThing": ")") + c.thing + R"(", "pnlComplete": "/Canvas/pnlComplete"}}]}]})");
    runFor(2.1);
    if (c.toKitchen) {
        tap("/HomeRoom/TableStaffs/FruitBasket");
        ASSERT_TRUE(at("/HomeRoom/MomInKitchen")->activeInHierarchy());
    }
    tap("/HomeRoom/BackButton");
    frames(3);
    EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
}

const BackCase kBackCases[] = {
    {"JuiceLevelStartsInTheKitchenWithTheMotherAsAtHome", "Fruit_Juice", false, "RoomSelection"},
    {"LivingRoom", "Cake_Pastry", false, "RoomSelection"},
    {"KitchenAfterTheFruitBasket", "Cake_Pastry", true, "HomeScene"},
};
INSTANTIATE_TEST_SUITE_P(Rooms, HomeRoomBackButton, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- bad parts

TEST_F(HomeRoomContentTest, ARoomWithBadPartsLogsEachOnceAndPlaysTheRest) {
    // No GamePlay and no RoomLevel; the cake has no receiver; the headphones name a tool kind
    // that does not exist.
    loadContent("BrokenHome", R"({"objects": [
      {"include": "rooms/RoomSceneFrame.json"},
      {"include": "rooms/HomeRoom.json", "overrides": {
        "HomeRoom": {"active": true, "position": [0, 0, 0]},
        "HomeRoom/TableStaffs/CakePastry": {"fields": {"ToolButton": {"OnClick": null}}},
        "HomeRoom/TableStaffs/HeadPhone": {"fields": {"ToolButton": {"buttonType": "HeadPhones"}}}}},
      {"name": "RoomLevel"}]})");
    auto count = [this](std::vector<std::string> parts) {
        return std::count_if(logLines().begin(), logLines().end(), [&](const std::string& l) {
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return l.find(p) != std::string::npos; });
        });
    };
    EXPECT_EQ(count({"no GamePlay and no RoomLevel"}), 1);
    EXPECT_EQ(count({"CakePastry: no receiver in OnClick"}), 1);
    EXPECT_EQ(count({"rooms/HomeRoom.json", "/HomeRoom/TableStaffs/HeadPhone: ToolButton.buttonType", "\"HeadPhones\""}), 1)
        << "the content error names the file, the object and the field";
    runFor(2.1);

    // Without a level kind the room opens on the living room, and its tools work.
    auto face = [] {
        return GameObject::find("/HomeRoom/MomFeatures/Face/FaceExpression")->getComponent<SpriteRenderer>()->sprite->name();
    };
    ASSERT_TRUE(at("/HomeRoom/TableStaffs")->activeInHierarchy());
    drag("/HomeRoom/TableStaffs/CakePastry", "/HomeRoom/MomFeatures/FaceCollider");
    EXPECT_EQ(face(), "face_normal") << "a cake nobody hears is not eaten";
    EXPECT_TRUE(at("/HomeRoom/TableStaffs/CakePastry")->activeInHierarchy());
    drag("/HomeRoom/TableStaffs/MedicinePillToEat", "/HomeRoom/MomFeatures/FaceCollider");
    EXPECT_EQ(face(), "face_odd");
    runFor(1);
    tap("/HomeRoom/MomFeatures/BellyColliderForFaceExpression");
    EXPECT_EQ(face(), "face_big_smile");
    drag("/HomeRoom/TableStaffs/HeadPhone", "/HomeRoom/MomFeatures/BellyCollider");
    EXPECT_FALSE(at("/HomeRoom/iPodSystem")->activeInHierarchy()) << "the headphones send no message";
    runFor(2);
    EXPECT_EQ(count({"no GamePlay and no RoomLevel"}), 1);
}

}  // namespace
}  // namespace ovalune
