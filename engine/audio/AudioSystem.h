// AudioSystem: keeps the clock of every playing source (headless, this is all audio is) and
// hands a device backend the mix of what sounds, through AudioMixer.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace ovalune {

/// Global listener volume (the original engine's AudioListener.volume) and pause.
class AudioListener {
public:
    /// 0..1, clamped.
    static float volume();
    static void setVolume(float v);
    static bool pause();
    static void setPause(bool paused);
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    static AudioSystem* current();

    /// Advances playing sources by this frame's real time (after LateUpdate).
    void render() override;

    void add(AudioSource& s);
    void remove(AudioSource& s);

    /// Mixes what is playing into `out` (interleaved stereo floats, `frames` frames at `rate` Hz),
    /// starting at the playheads of this frame. A device backend calls this once per frame for
    /// the frame's worth of samples.
    void mix(float* out, int frames, int rate) const;

private:
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace ovalune
