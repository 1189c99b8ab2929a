// SoundEffectPlayer: the game template's named sound-effect player: an ordered list of named
// sounds played by name on one effect source, and a looping "Music" object for the music entry
// (position 1 of the list). Volumes come from the settings asset "GameSettings", read as the
// PlaybackSettings below (the game's own settings asset extends them); the effect volume follows
// its SFXVolume on every frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace ovalune {

/// What the player follows from the settings asset: the game's settings class derives from this
/// and lists these fields in its own field visitor, with whatever else it holds.
class PlaybackSettings : public Asset {
public:
    static constexpr const char* kAssetKind = "settings";
    /// The asset the player reads.
    static constexpr const char* kAssetName = "GameSettings";

    float timeScale = 1;       // set once, when the player starts
    float MusicVolume = 0.7f;  // 0..1
    float SFXVolume = 0.9f;    // 0..1

    void fields(Fields& f) {
        f("timeScale", timeScale);
        f("MusicVolume", MusicVolume);
        f("SFXVolume", SFXVolume);
    }
};

struct SoundEntry {
    std::string name;  // the lookup key, case-sensitive
    float volume = 1;
    bool loop = false;
    std::vector<std::shared_ptr<AudioClip>> clips;  // variants; one is picked at random
    void fields(Fields& f) {
        f("name", name);
        f("volume", volume);
        f("loop", loop);
        f("clips", clips);
    }
};

class SoundEffectPlayer : public Behaviour {
    OVALUNE_COMPONENT(SoundEffectPlayer)

    std::vector<SoundEntry> sounds;
    /// Index of the music entry in `sounds` (the game's menus rely on 1).
    static constexpr int kMusicEntry = 1;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The player of the loaded scenes, or nullptr.
    static SoundEffectPlayer* instance();
    /// Plays every entry named `name` once (a random variant each) on the effect source, at
    /// the entry's volume × the effect volume. An empty or unknown name, or no player, plays nothing.
    static void PlaySound(std::string_view name);

    AudioSource* effectSource() const { return effects_.get(); }
    /// The music object's source (on "Music"), or nullptr.
    AudioSource* musicSource() const { return music_.get(); }

private:
    void play(std::string_view name);

    std::shared_ptr<PlaybackSettings> settings_;
    Ref<AudioSource> effects_;
    Ref<AudioSource> music_;
    Ref<GameObject> musicObject_;
};

}  // namespace ovalune
