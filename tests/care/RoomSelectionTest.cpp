// RoomSelectionTest: the room selection's unlock chain on the real screen, and a screen with parts missing.
#include "care/RoomSelectionManager.h"

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Checks which rooms a player can enter from the room selection. Each table row stores its keys,
// loads the real scene, compares locks and icon animators with those keys, then sends one tap
// message and checks the button sound and the scene reached. The second fixture builds a scene in
// code with little more than the manager and one icon, and checks that each missing part is logged
// while the room still opens.
struct Visit {
    const char* name;
    std::vector<const char*> stored;  // settings keys present, each with an empty value
    const char* message;              // what the tapped tool sends
    const char* scene;                // where the player is two frames later
    bool sound;                       // the button sound played
};

const Visit kVisits[] = {
    {"HomeAlwaysOpen", {}, "HomeIconMouseDown", "HomeScene", true},
    {"ClinicLocked", {}, "ClinicIconMouseDown", "RoomSelection", false},
    {"BabyLocked", {}, "BabyIconMouseDown", "RoomSelection", false},
    {"BackToBuildIndexZero", {}, "BackButtonMouseDown", "Startup", true},
    {"ClinicOpenedByTheHomeRoom", {"PlayedHomeScene"}, "ClinicIconMouseDown", "ClinicScene", true},
    {"BabyStillLockedAfterTheHomeRoom", {"PlayedHomeScene"}, "BabyIconMouseDown", "RoomSelection", false},
    // Each room asks for its own key only: the baby room's does not open the clinic.
    {"BabyOpenedByTheClinic", {"PlayedClinicScene"}, "BabyIconMouseDown", "BabyScene", true},
    {"ClinicLockedWithOnlyTheClinicKey",
     {"PlayedClinicScene"},
     "ClinicIconMouseDown",
     "RoomSelection",
     false},
};

class RoomSelectionVisit : public test::EngineHarness, public ::testing::WithParamInterface<Visit> {
  protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }
};

// The string_view makes the comparison go by text; two const char pointers would be compared by
// address.
bool has(const std::vector<const char*>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST_P(RoomSelectionVisit, LocksAndIconsFollowTheStoredKeys) {
    const Visit& v = GetParam();
    // The keys go in before the load, so the scene's objects find them in place when they start.
    for (const char* key : v.stored) SettingsStore::current().setString(key, "");
    loadAndStart("RoomSelection");
    ASSERT_EQ(SceneManager::activeSceneName(), "RoomSelection") << lastLog();
    auto* m = findObjectOfType<RoomSelectionManager>();
    ASSERT_NE(m, nullptr);

    // The expected state comes from the row alone: with only PlayedClinicScene stored, clinicOpen
    // is false and babyOpen is true.
    const bool clinicOpen = has(v.stored, "PlayedHomeScene"), babyOpen = has(v.stored, "PlayedClinicScene");
    EXPECT_EQ(m->ClinicSceneLock->activeSelf(), !clinicOpen);
    EXPECT_EQ(m->BabySceneLock->activeSelf(), !babyOpen);
    EXPECT_EQ(m->ClinicIcon->getComponent<Animator>()->isEnabled(), clinicOpen);
    EXPECT_EQ(m->BabyIcon->getComponent<Animator>()->isEnabled(), babyOpen);

    AudioSource* click = SoundManager::instance->ButtonSound.get();
    ASSERT_NE(click, nullptr);
    m->gameObject().broadcastMessage(v.message);
    // Checked straight after the message, before the two frames below in which the scene may be
    // replaced.
    EXPECT_EQ(click->isPlaying(), v.sound);
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), v.scene) << lastLog();
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, RoomSelectionVisit, ::testing::ValuesIn(kVisits),
                         [](const auto& info) { return std::string(info.param.name); });

class RoomSelectionTest : public test::EngineHarness {};

TEST_F(RoomSelectionTest, AnOpenedRoomWithoutItsLockOrPulseIsLoggedAndStillOpens) {
    SettingsStore::current().setString(RoomSelectionManager::kPlayedHome, "Yes");
    loadBuilt("Rooms", [] {
        auto& m = GameObject::create("RoomSelectionManager").addComponent<RoomSelectionManager>();
        m.ClinicIcon = &GameObject::create("ClinicIcon");  // no Animator, no lock over it
    });
    EXPECT_TRUE(logged("RoomSelectionManager: ClinicSceneLock is empty; give it the lock picture to hide"));
    EXPECT_TRUE(logged("RoomSelectionManager: ClinicIcon has no Animator to start; give the icon one"));

    // An empty scene is enough as the target, since only the active scene's name is checked after
    // the tap.
    engine().addSceneSource("ClinicScene", R"({"objects": []})");
    GameObject::find("RoomSelectionManager")->broadcastMessage("ClinicIconMouseDown");
    EXPECT_TRUE(logged("RoomSelectionManager: no SoundManager in the scene to play the button sound"));
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "ClinicScene");
}

}  // namespace
}  // namespace ovalune
