// AudioSource: plays clips at its object's position: one main clip (play/stop/loop) and any
// number of one-shots on top. Playback runs on real (unscaled) time, as audio does: pausing
// the game with the time scale does not stop sounds.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace ovalune {

class AudioSource : public Behaviour {
    OVALUNE_COMPONENT(AudioSource)

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float pitch = 1;         // playback speed factor, > 0
    float spatialBlend = 0;  // 0: 2D, 1: 3D

    void fields(Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// 0..1; values outside are clamped.
    float volume() const { return volume_; }
    void setVolume(float v);

    /// Starts `clip` from the beginning (restarts it when already playing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// True from Play until the clip's end (for ever while looping) or Stop.
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const { return static_cast<float>(position_); }
    void setTime(float seconds);

    /// Plays `oneShot` once at `volumeScale` × volume, on top of whatever plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    /// Number of one-shots still sounding.
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    /// A temporary object "One shot audio" at `position` that plays `clip` once and is destroyed.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, glm::vec3 position, float volume = 1);

    // ---- for the audio system and the mixer ----
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // seconds
        float volumeScale = 1;
    };
    /// Moves every playing voice on by `seconds` of real time; ends finished ones.
    void advance(double seconds);
    bool playingMain() const { return playing_ && !paused_; }
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    /// The main clip's playhead, for the mixer.
    double position() const { return position_; }

private:
    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace ovalune
