// AudioSystem: playback clock and mix.
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace ovalune {

namespace {
// Moves the playheads of the registered sources on each render call and mixes what they play into
// interleaved stereo. render advances by unscaled time, while mix only reads the positions, so it
// can run again before the next render without shifting playback. The listener settings are shared
// by the whole process, and its pause stops both the clock and the output.
AudioSystem* active = nullptr;
float listenerVolume = 1;
bool listenerPaused = false;

}  // namespace

OVALUNE_STATIC_RESET([] {
    listenerVolume = 1;
    listenerPaused = false;
});

float AudioListener::volume() { return listenerVolume; }
void AudioListener::setVolume(float v) { listenerVolume = Mathf::clamp01(v); }
bool AudioListener::pause() { return listenerPaused; }
void AudioListener::setPause(bool p) { listenerPaused = p; }

AudioSystem::AudioSystem() {
    active = this;
}
AudioSystem::~AudioSystem() {
    // A newer system may have taken over active before this one is destroyed; the test leaves that
    // one in place.
    if (active == this) active = nullptr;
}
AudioSystem* AudioSystem::current() { return Engine::running() ? active : nullptr; }

void AudioSystem::add(AudioSource& s) {
    for (const Ref<AudioSource>& r : sources_)
        if (r.get() == &s) return;
    sources_.emplace_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.get() == &s || !r; });
}

void AudioSystem::render() {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    if (listenerPaused) return;
    double dt = Time::unscaledDeltaTime();
    for (const Ref<AudioSource>& r : sources_)
        if (AudioSource* s = r.get()) s->advance(dt);
}

void AudioSystem::mix(float* out, int frames, int rate) const {
    std::fill(out, out + 2 * frames, 0.0f);
    if (listenerPaused || rate <= 0) return;
    auto add = [&](const AudioClip& clip, double start, float gain, bool loop, float pitch) {
        const std::vector<float>& smp = clip.samples();
        if (smp.empty()) return;
        // A 22050 Hz clip at pitch 1 into a 44100 Hz output steps by 0.5, so each sample is used
        // twice; the index below is truncated, not interpolated.
        double step = pitch * static_cast<double>(clip.frequency()) / rate;
        double at = start * clip.frequency();
        for (int i = 0; i < frames; ++i, at += step) {
            auto idx = static_cast<std::size_t>(at);
            if (idx >= smp.size()) {
                if (!loop) break;
                // The position keeps growing past the end and only the index wraps: 22060 in a
                // clip of 22050 samples reads sample 10.
                idx %= smp.size();
            }
            float v = smp[idx] * gain;
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
    };
    for (const Ref<AudioSource>& r : sources_) {
        AudioSource* s = r.get();
        if (!s || s->mute || !s->isActiveAndEnabled()) continue;
        float gain = s->volume() * listenerVolume;
        if (s->playingMain()) add(*s->clip, s->position(), gain, s->loop, s->pitch);
        for (const AudioSource::Voice& v : s->oneShots()) add(*v.clip, v.position, gain * v.volumeScale, false, s->pitch);
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = Mathf::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ovalune
