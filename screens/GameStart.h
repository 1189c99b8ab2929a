// GameStart: the main menu: play, the care rooms, rate, more games, the settings window with the
// two volume sliders, and the exit flow (rate window, then exit window) that the back key starts.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace ovalune {

class Slider;
class GameSettings;

class GameStart : public Behaviour {
    OVALUNE_COMPONENT(GameStart)

    Ref<GameObject> RateWind;
    Ref<GameObject> ExitWind;
    Ref<GameObject> SettingWind;
    Ref<Slider> sliderSound;
    Ref<Slider> sliderMusic;
    std::string levelToLoad = "LevelSelection";

    void fields(Fields& f) override;
    static void operations(Operations<GameStart>& o);

    void Start() override;
    void Update() override;

    void PlaySound();
    void PlayLevel();
    /// The care rooms: their title screen, then the room selection.
    void CareRooms();
    void Rate();
    void More();
    void Exit();
    void RateNow();
    void RateLater();
    void ExitNow();
    void ExitLater();
    void SettingOpen();
    void SettingClose();
    void ChangeMusisVolume();
    void ChangeSoundVolume();

    int savedScore() const { return score; }

private:
    std::shared_ptr<GameSettings> settings;
    int score = 0;
};

}  // namespace ovalune
