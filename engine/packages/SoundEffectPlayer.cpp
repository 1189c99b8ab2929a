// SoundEffectPlayer: named sounds and the music object.
#include "engine/packages/SoundEffectPlayer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Plays named one-shot sounds on one source and loops the music on a child object. Awake registers
// the player as the current one, reads the settings and prepares both sources; Start then applies
// the time scale and begins the music. Static callers reach the player through the current
// reference, or through a scene search if that is empty.
OVALUNE_REGISTER_COMPONENT(SoundEffectPlayer)

namespace {
Ref<SoundEffectPlayer> current;
}

void SoundEffectPlayer::fields(Fields& f) {
    f("sounds", sounds);
    f("settings", settings_);
    f("effects", effects_);
    f("music", music_);
    f("musicObject", musicObject_);
}

void SoundEffectPlayer::statics(Fields& f) { f("current", current); }

SoundEffectPlayer* SoundEffectPlayer::instance() {
    if (SoundEffectPlayer* p = current.get()) return p;
    // No scene search is made unless the engine is running.
    if (!Engine::running()) return nullptr;
    return findObjectOfType<SoundEffectPlayer>();
}

void SoundEffectPlayer::PlaySound(std::string_view name) {
    if (name.empty()) return;
    if (SoundEffectPlayer* p = instance()) p->play(name);
}

void SoundEffectPlayer::Awake() {
    current = this;
    // Read before the sources are set up, because the music volume below depends on it; without
    // the asset, volume factors fall back to 1.
    settings_ = Assets::get<PlaybackSettings>(PlaybackSettings::kAssetName);
    AudioSource* fx = gameObject().getComponent<AudioSource>();
    if (!fx) fx = &gameObject().addComponent<AudioSource>();
    fx->playOnAwake = false;
    effects_ = fx;

    // The music object: a child, so that it lives and dies with the player.
    GameObject& m = GameObject::create("Music");
    m.transform().setParent(&transform(), false);
    AudioSource* ms = &m.addComponent<AudioSource>();
    ms->playOnAwake = false;
    // The music source loops whatever the entry's own loop flag says.
    ms->loop = true;
    musicObject_ = &m;
    music_ = ms;
    if (static_cast<int>(sounds.size()) > kMusicEntry && !sounds[kMusicEntry].clips.empty()) {
        const SoundEntry& e = sounds[kMusicEntry];
        ms->clip = e.clips.front();
        // An entry volume of 0.5 with MusicVolume 0.7 gives 0.35. This is worked out once here,
        // unlike the effect volume, which is refreshed every frame.
        ms->setVolume(e.volume * (settings_ ? settings_->MusicVolume : 1.0f));
    }
}

void SoundEffectPlayer::Start() {
    if (settings_) Time::setTimeScale(settings_->timeScale);
    if (AudioSource* ms = music_.get())
        if (ms->clip && !ms->isPlaying()) ms->Play();
}

void SoundEffectPlayer::Update() {
    if (AudioSource* fx = effects_.get()) fx->setVolume(settings_ ? settings_->SFXVolume : 1.0f);
}

void SoundEffectPlayer::OnDestroy() {
    // A player that has already been replaced as current must not clear its successor's
    // registration.
    if (current.get() == this) current = nullptr;
}

void SoundEffectPlayer::play(std::string_view name) {
    AudioSource* fx = effects_.get();
    if (!fx) return;
    // Bring the effect volume up to date in case the settings changed earlier this frame.
    fx->setVolume(settings_ ? settings_->SFXVolume : 1.0f);
    // The loop does not stop at the first match, so entries sharing a name all sound together;
    // those without clips are skipped.
    for (const SoundEntry& e : sounds) {
        if (e.name != name || e.clips.empty()) continue;
        const auto& clip = e.clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(e.clips.size())))];
        fx->PlayOneShot(clip, e.volume);
    }
}

}  // namespace ovalune
