// AudioSource: main clip and one-shots, timed on real time.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Keeps the playheads of one source: a main clip with playing and paused flags, and a list of
// one-shot voices with positions of their own. Play and PlayOneShot change this state and register
// the source with the current AudioSystem. AudioSystem::render then calls advance to move the
// playheads, and AudioSystem::mix reads them to produce the sound.
OVALUNE_REGISTER_COMPONENT(AudioSource)

void AudioSource::fields(Fields& f) {
    f("clip", clip);
    f("volume", volume_);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("mute", mute);
    f("pitch", pitch);
    f("spatialBlend", spatialBlend);
    f("playing", playing_);
    f("paused", paused_);
    f("position", position_);
}

void AudioSource::setVolume(float v) { volume_ = Mathf::clamp01(v); }

// Content may hold any number; the clamp applies to it as to the setter.
void AudioSource::Awake() { volume_ = Mathf::clamp01(volume_); }

void AudioSource::OnEnable() {
    if (AudioSystem* a = AudioSystem::current()) a->add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A disabled or deactivated source falls silent, as in the original engine.
    playing_ = false;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::OnDestroy() {
    if (AudioSystem* a = AudioSystem::current()) a->remove(*this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) {
        playing_ = false;
        return;
    }
    if (AudioSystem* a = AudioSystem::current()) a->add(*this);
    playing_ = true;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}
void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return playing_ && !paused_; }

void AudioSource::setTime(float seconds) {
    float len = clip ? clip->length() : 0;
    position_ = Mathf::clamp(seconds, 0.0f, len);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    if (AudioSystem* a = AudioSystem::current()) a->add(*this);
    // The voice shares ownership of its clip, so changing the source's main clip does not cut it
    // off. The scale has no upper limit here; the mixer clamps the final sum.
    oneShots_.push_back(Voice{oneShot, 0.0, std::max(0.0f, volumeScale)});
}

void AudioSource::advance(double seconds) {
    double step = seconds * std::max(0.0f, pitch);
    if (playing_ && !paused_ && clip) {
        position_ += step;
        double len = clip->length();
        if (position_ >= len) {
            // With a 2 s clip at 1.9 s and a step of 0.3, looping continues at 0.2, so no time is
            // lost, while a clip that does not loop stops and rewinds to 0. The len > 0 test ends
            // an empty looping clip, for which fmod would give NaN.
            if (loop && len > 0) {
                position_ = std::fmod(position_, len);
            } else {
                playing_ = false;
                position_ = 0;
            }
        }
    }
    // One-shots do not look at playing_ or paused_, so Pause and Stop leave them sounding;
    // OnDisable is what cuts them off.
    for (Voice& v : oneShots_) v.position += step;
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length(); });
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, glm::vec3 position, float volume) {
    if (!c || !Engine::running()) return;
    GameObject& g = GameObject::create("One shot audio");
    g.transform().setPosition(position);
    auto* s = &g.addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = c;
    s->spatialBlend = 1;
    s->setVolume(volume);
    s->Play();
    destroy(g, c->length());
}

}  // namespace ovalune
