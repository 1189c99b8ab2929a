// GameSettings: the settings asset "GameSettings" (volumes and game speed), one shared instance
// for everyone who loads it by name. Nothing stores it: each start begins with its creation values.
//
// Manifest entry (section "settings"): "GameSettings": { "MusicVolume": 0.7, "SFXVolume": 0.9 }
#pragma once

#include "engine/core/Assets.h"

namespace ovalune {

class GameSettings : public Asset {
public:
    static constexpr const char* kAssetKind = "settings";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    float timeScale = 1;
    bool showFPSCounter = false;
    float MusicVolume = 0.7f;  // 0..1
    float SFXVolume = 0.9f;    // 0..1

    void fields(Fields& f) {
        f("timeScale", timeScale);
        f("showFPSCounter", showFPSCounter);
        f("MusicVolume", MusicVolume);
        f("SFXVolume", SFXVolume);
    }
};

}  // namespace ovalune
