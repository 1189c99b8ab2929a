// GameSettings: the settings asset "GameSettings" (volumes and game speed), one shared instance
// for everyone who loads it by name. Nothing stores it: each start begins with its creation values.
//
// Manifest entry (section "settings"): "GameSettings": { "MusicVolume": 0.7, "SFXVolume": 0.9 }
#pragma once

#include "engine/packages/SoundEffectPlayer.h"

namespace ovalune {

// The game speed and the volumes (timeScale, MusicVolume, SFXVolume) are the sound-effect
// player's PlaybackSettings; the game adds the rest.
class GameSettings : public PlaybackSettings {
public:
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    bool showFPSCounter = false;

    void fields(Fields& f) {
        f("timeScale", timeScale);
        f("showFPSCounter", showFPSCounter);
        f("MusicVolume", MusicVolume);
        f("SFXVolume", SFXVolume);
    }
};

}  // namespace ovalune
