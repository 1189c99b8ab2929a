// GameStart: main menu.
#include "screens/GameStart.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/packages/SoundEffectPlayer.h"
#include "engine/ui/Slider.h"
#include "screens/GameSettings.h"
#include "screens/GlobalValue.h"
#include "screens/StoreLinks.h"

namespace ovalune {

// Runs the main menu: its buttons open windows, load scenes or open store pages, and its two
// sliders write into the shared GameSettings asset. Start loads that asset, puts its volumes on
// the sliders and hides both exit windows. Escape or Exit opens RateWind, either answer there
// leads to ExitWind, and ExitNow quits while ExitLater closes the window. Windows and sliders may
// be left unset, since their references are tested before use.
OVALUNE_REGISTER_COMPONENT(GameStart)

void GameStart::fields(Fields& f) {
    f("RateWind", RateWind);
    f("ExitWind", ExitWind);
    f("SettingWind", SettingWind);
    f("sliderSound", sliderSound);
    f("sliderMusic", sliderMusic);
    f("levelToLoad", levelToLoad);
    f("settings", settings);
    f("score", score);
}

void GameStart::operations(Operations<GameStart>& o) {
    o.on("PlaySound", &GameStart::PlaySound);
    o.on("PlayLevel", &GameStart::PlayLevel);
    o.on("CareRooms", &GameStart::CareRooms);
    o.on("Rate", &GameStart::Rate);
    o.on("More", &GameStart::More);
    o.on("Exit", &GameStart::Exit);
    o.on("RateNow", &GameStart::RateNow);
    o.on("RateLater", &GameStart::RateLater);
    o.on("ExitNow", &GameStart::ExitNow);
    o.on("ExitLater", &GameStart::ExitLater);
    o.on("SettingOpen", &GameStart::SettingOpen);
    o.on("SettingClose", &GameStart::SettingClose);
    o.on("ChangeMusisVolume", &GameStart::ChangeMusisVolume);
    o.on("ChangeSoundVolume", &GameStart::ChangeSoundVolume);
}

namespace {
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
}  // namespace

// The volumes move from the asset to the sliders here, and back through the two Change handlers
// later. If the asset is missing, the sliders keep their scene values.
void GameStart::Start() {
    settings = Assets::get<GameSettings>("GameSettings");
    if (settings) {
        // Copy both values first: setting one slider may report to the handlers, which write
        // the slider values back into the asset.
        float sfx = settings->SFXVolume, music = settings->MusicVolume;
        if (Slider* s = sliderSound.get()) s->setValue(sfx);
        if (Slider* s = sliderMusic.get()) s->setValue(music);
    }
    Time::setTimeScale(1);
    show(ExitWind, false);
    show(RateWind, false);
    // Read once, so coins saved later do not show in savedScore until the next Start.
    score = GlobalValue::SavedCoins();
}

void GameStart::Update() {
    if (Input::getKey(KeyCode::Escape)) Exit();
}

void GameStart::PlaySound() { SoundEffectPlayer::PlaySound("ButtonSound"); }

void GameStart::PlayLevel() {
    PlaySound();
    SceneManager::loadScene(levelToLoad);
}

void GameStart::CareRooms() {
    PlaySound();
    SceneManager::loadScene("Title");
}

void GameStart::Rate() {
    PlaySound();
    Application::openURL(StoreLinks::ratePage());
}

void GameStart::More() {
    PlaySound();
    Application::openURL(StoreLinks::developerPage());
}

// Also closes ExitWind, so pressing Escape in the final window goes back to the rate question
// rather than stacking both.
void GameStart::Exit() {
    PlaySound();
    show(RateWind, true);
    show(ExitWind, false);
}

void GameStart::RateNow() {
    PlaySound();
    Application::openURL(StoreLinks::ratePage());
    show(ExitWind, true);
    show(RateWind, false);
}

void GameStart::RateLater() {
    PlaySound();
    show(RateWind, false);
    show(ExitWind, true);
}

void GameStart::ExitNow() {
    PlaySound();
    Application::quit();
}

void GameStart::ExitLater() {
    PlaySound();
    show(ExitWind, false);
}

void GameStart::SettingOpen() {
    PlaySound();
    show(SettingWind, true);
}

void GameStart::SettingClose() {
    PlaySound();
    show(SettingWind, false);
}

// The value is stored before the music source is looked up, so the setting is kept even in a scene
// without a Music object.
void GameStart::ChangeMusisVolume() {
    Slider* slider = sliderMusic.get();
    if (!slider) return;
    float v = slider->value();
    if (settings) settings->MusicVolume = v;
    GameObject* music = GameObject::find("Music");
    if (!music) return;
    AudioSource* src = music->getComponent<AudioSource>();
    SoundEffectPlayer* player = SoundEffectPlayer::instance();
    // The list must be longer than kMusicEntry, because that index is read below.
    if (!src || !player || static_cast<int>(player->sounds.size()) <= SoundEffectPlayer::kMusicEntry) return;
    // The slider scales the entry's own volume: 0.5 in the list with the slider at 0.8 plays at
    // 0.4.
    src->setVolume(player->sounds[SoundEffectPlayer::kMusicEntry].volume * v);
}

// Touches no audio source; the value just goes into the shared settings.
void GameStart::ChangeSoundVolume() {
    Slider* slider = sliderSound.get();
    if (slider && settings) settings->SFXVolume = slider->value();
}

}  // namespace ovalune
