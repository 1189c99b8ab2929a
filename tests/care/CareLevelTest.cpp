// CareLevelTest: where a care room finds its level, who runs its level-up, and a room with neither.
#include "care/CareLevel.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "care/RoomLevel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using Thing = GamePlay::_2DLevelThings;

/// Stands in for a room's manager: the component that asks for the level and owns the level-up.
class RoomProbe : public Behaviour {
    // The text in noLevelLine opens with this class name, so renaming the class means changing
    // that text too.
    OVALUNE_COMPONENT(RoomProbe)
};

class CareLevelTest : public test::EngineHarness {
protected:
    // open() sets the controller and panel pointers only for the controllers it is asked to
    // create, so a test may use them only after opening such a scene.
    RoomProbe* room = nullptr;
    GamePlay* game = nullptr;
    RoomLevel* roomLevel = nullptr;
    GameObject *pnlLevelUp = nullptr, *pnlComplete = nullptr;
    AudioSource* buttonSound = nullptr;

    /// A scene with a room and, as asked, the game scene's controller (playing `gameThing` as
    /// level 2) and a room scene's controller (playing `roomThing`).
    void open(std::optional<Thing> gameThing, std::optional<Thing> roomThing) {
        loadBuilt("Room", [=, this] {
            if (gameThing) {
                // Levels are numbered from 1, so level 2 is levels[1]. As the middle one of three
                // it has neighbours on both sides, and being off by one would read a level without
                // the wanted thing.
                SettingsStore::current().setInt("CurrentLevel", 2);
                pnlLevelUp = &GameObject::create("pnlLevelUp");
                pnlLevelUp->setActive(false);
                game = &GameObject::create("GamePlay").addComponent<GamePlay>();
                game->levels.assign(3, {});
                for (auto& l : game->levels) l.lvlType = GamePlay::LevelType::_2d;
                game->levels[1]._2DlvlThing = *gameThing;
                game->pnlLevelUp = pnlLevelUp;
            }
            if (roomThing) {
                pnlComplete = &GameObject::create("pnlComplete");  // active in the scene: hidden on Awake
                roomLevel = &GameObject::create("RoomLevel").addComponent<RoomLevel>();
                roomLevel->_2DlvlThing = *roomThing;
                roomLevel->pnlComplete = pnlComplete;
            }
            GameObject& hub = GameObject::create("SoundManager");
            SoundManager& s = hub.addComponent<SoundManager>();
            GameObject& button = GameObject::create("ButtonSound");
            button.transform().setParent(&hub.transform());
            buttonSound = &button.addComponent<AudioSource>();
            // The sound must not start by itself, or hearing it after the button call would prove
            // nothing.
            buttonSound->playOnAwake = false;
            // 500 samples at 1000 a second last 0.5 s, long enough to be still playing when it is
            // checked.
            buttonSound->clip = AudioClip::create("click", std::vector<float>(500, 0.25f), 1000);
            s.ButtonSound = buttonSound;
            room = &GameObject::create("HomeRoom").addComponent<RoomProbe>();
        });
    }

    const std::string noLevelLine =
        "RoomProbe on \"HomeRoom\": no GamePlay and no RoomLevel in the scene, so no level is played or completed; "
        "add a RoomLevel to the room scene";
};

// The four cases cover each combination of the two controllers. With both present their things
// differ, so the result shows which one was asked.
TEST_F(CareLevelTest, TheGameScenesLevelWinsOverARoomScenesOwn) {
    struct Case {
        std::optional<Thing> game, roomScene, expected;
    };
    const Case cases[] = {
        {Thing::Cake_Pastry, Thing::Fruit_Juice, Thing::Cake_Pastry},
        {std::nullopt, Thing::Play_Poems, Thing::Play_Poems},
        {Thing::Fruit_Juice, std::nullopt, Thing::Fruit_Juice},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets a new engine, so no controller from the case before can answer for this
        // one.
        start();
        open(c.game, c.roomScene);
        EXPECT_EQ(care::currentThing(*room), c.expected);
        EXPECT_EQ(logged(noLevelLine), !c.expected);
    }
}

TEST_F(CareLevelTest, InTheGameSceneTheLevelUpIsGamePlaysAndStopsWithTheRoom) {
    for (bool roomGoesAway : {false, true}) {
        SCOPED_TRACE(roomGoesAway);
        start();
        open(Thing::Cake_Pastry, Thing::Fruit_Juice);
        care::startLevelUp(*room, 1);
        // The room goes inactive after the level-up was started but before its 1 s delay is over,
        // which has to cancel it.
        if (roomGoesAway) room->gameObject().setActive(false);
        // The panel is due at 1 + 3.5 = 4.5 s; the checks at 4.3 s and 4.6 s lie on either side of
        // it.
        runFor(4.3);  // the delay, then the game scene's own 3.5 s to its panel
        EXPECT_FALSE(pnlLevelUp->activeSelf());
        runFor(0.3);
        EXPECT_EQ(pnlLevelUp->activeSelf(), !roomGoesAway);
        EXPECT_FALSE(roomLevel->completed) << "the room scene's controller is not used in the game scene";
    }
}

TEST_F(CareLevelTest, InARoomSceneTheLevelCompletesOnceAfterTheDelay) {
    open(std::nullopt, Thing::Cake_Pastry);
    EXPECT_FALSE(pnlComplete->activeSelf());
    care::startLevelUp(*room, 0.5f);
    // The second request arrives while the first is still waiting, and the two together may
    // complete the level only once.
    care::startLevelUp(*room, 0.5f);
    runFor(0.45);
    EXPECT_FALSE(roomLevel->completed);
    runFor(0.1);
    EXPECT_TRUE(roomLevel->completed);
    EXPECT_FALSE(pnlComplete->activeSelf()) << "the panel follows as late as the game scene's";
    // 0.45 + 0.1 + 3.45 s make 4 s in all: the 0.5 s delay and the 3.5 s until the panel.
    runFor(3.45);
    EXPECT_TRUE(pnlComplete->activeSelf());
    // A third request, made after completion, must not complete the level again; the single log
    // line below covers all three.
    care::startLevelUp(*room, 0);
    runFor(0.1);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "Room level complete"), 1);
}

TEST_F(CareLevelTest, ARoomDeactivatedBeforeTheDelayCompletesNothing) {
    open(std::nullopt, Thing::Play_Poems);
    care::startLevelUp(*room, 0.5f);
    room->gameObject().setActive(false);
    // 1 s is twice the delay, so a completion that had survived the deactivation would have
    // happened by now.
    runFor(1);
    EXPECT_FALSE(roomLevel->completed);
    EXPECT_FALSE(pnlComplete->activeSelf());
}

TEST_F(CareLevelTest, WithoutEitherControllerOneLineAndNothingCompletes) {
    open(std::nullopt, std::nullopt);
    EXPECT_EQ(care::currentThing(*room), std::nullopt);
    care::startLevelUp(*room, 0);
    care::startLevelUp(*room, 0);
    runFor(0.1);
    // Three calls ran into the missing controllers, yet the line may appear only once.
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), noLevelLine), 1);
}

TEST_F(CareLevelTest, CompletionPanelLeadsBackToTheRoomSelection) {
    // The target scene has to be in the build list and have a builder before the button call can
    // load it; an empty builder is enough, as only the scene's name is checked.
    engine().setBuildList({"Startup", "RoomSelection"});
    engine().addSceneBuilder("Startup", [] {});
    engine().addSceneBuilder("RoomSelection", [] {});
    open(std::nullopt, Thing::Fruit_Juice);
    const ClassInfo* info = ClassInfo::find("RoomLevel");
    ASSERT_NE(info, nullptr);
    // Operations are looked up by name and argument count: ILevelUp takes one argument,
    // RoomSelection none. Changing either signature would break callers that use the name.
    EXPECT_NE(info->operations.find("ILevelUp", 1), nullptr);
    ASSERT_NE(info->operations.find("RoomSelection", 0), nullptr) << "content buttons call it by name";
    roomLevel->RoomSelection();
    // The sound is checked before the next frame runs, because that frame changes the scene.
    EXPECT_TRUE(buttonSound->isPlaying());
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "RoomSelection");
}

}  // namespace
}  // namespace ovalune
