// SoundEffectPlayerTest: play by name, the music object, and volumes from the settings asset.
#include "engine/packages/SoundEffectPlayer.h"

#include "engine/core/Transform.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class SoundEffectPlayerTest : public test::EngineHarness {
protected:
    // The settings asset is registered before the scene is built, so it is already there when the
    // player is created. The test keeps its own shared pointer to it and can change the volumes
    // later.
    void SetUp() override {
        EngineHarness::SetUp();
        settings = std::make_shared<PlaybackSettings>();
        settings->setName(PlaybackSettings::kAssetName);
        Assets::add(settings);
        loadBuilt("Menu", [this] {
            GameObject& g = GameObject::create("SoundPlayer");
            auto& p = g.addComponent<SoundEffectPlayer>();
            // "ButtonSound" appears twice on purpose, first with two clips and then with one, to
            // separate playing by entry from playing by clip.
            p.sounds = {entry("ButtonSound", 0.5f, 2), entry("Theme", 0.8f, 1), entry("LevelUp", 1, 1),
                        entry("ButtonSound", 1, 1)};
            player = &p;
        });
    }
    static SoundEntry entry(std::string name, float volume, int variants) {
        SoundEntry e;
        e.name = std::move(name);
        e.volume = volume;
        // Clips are named after the entry plus an index, so the only clip of "Theme" is "Theme0".
        for (int i = 0; i < variants; ++i)
            e.clips.push_back(AudioClip::create(e.name + std::to_string(i), std::vector<float>(500, 0.1f), 1000));
        return e;
    }
    std::shared_ptr<PlaybackSettings> settings;
    SoundEffectPlayer* player = nullptr;
};

TEST_F(SoundEffectPlayerTest, EveryEntryOfTheNamePlaysOnce) {
    SoundEffectPlayer::PlaySound("ButtonSound");
    // The three clips under this name give two sounds, one for each entry: the entry with two
    // variants contributes just one of them.
    EXPECT_EQ(player->effectSource()->oneShotsPlaying(), 2);  // both "ButtonSound" entries
    SoundEffectPlayer::PlaySound("LevelUp");
    EXPECT_EQ(player->effectSource()->oneShotsPlaying(), 3);  // effects already playing go on
}

TEST_F(SoundEffectPlayerTest, EmptyOrUnknownNamesPlayNothing) {
    // "buttonsound" differs from a real entry only in its capitals, so names are matched by exact
    // case.
    for (const char* name : {"", "buttonsound", "Nope"}) SoundEffectPlayer::PlaySound(name);
    EXPECT_EQ(player->effectSource()->oneShotsPlaying(), 0);
}

TEST_F(SoundEffectPlayerTest, EffectVolumeFollowsTheSettingsAssetEveryFrame) {
    frames(1);
    // No test code sets this volume, so 0.9 is what a fresh settings asset yields.
    EXPECT_FLOAT_EQ(player->effectSource()->volume(), 0.9f);
    settings->SFXVolume = 0.25f;
    // The new value reaches the source during a frame, so one has to run before it is read.
    frames(1);
    EXPECT_FLOAT_EQ(player->effectSource()->volume(), 0.25f);
}

TEST_F(SoundEffectPlayerTest, MusicObjectLoopsTheMusicEntryAtItsVolume) {
    GameObject* music = GameObject::find("Music");
    ASSERT_NE(music, nullptr);
    AudioSource* s = music->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->clip->name(), "Theme0");
    // The entry's own volume of 0.8 is scaled by 0.7, which gives 0.56. The 0.7 is not set
    // anywhere in this fixture.
    EXPECT_FLOAT_EQ(s->volume(), 0.8f * 0.7f);
}

TEST_F(SoundEffectPlayerTest, NoPlayerInTheScenePlaysNothing) {
    destroy(player->gameObject());
    // A frame runs so that the destruction has taken effect before the static call, which then
    // finds no instance. The fixture's player pointer must not be used from here on.
    frames(1);
    SoundEffectPlayer::PlaySound("ButtonSound");  // must not crash
    EXPECT_EQ(SoundEffectPlayer::instance(), nullptr);
}

}  // namespace
}  // namespace ovalune
