// AudioDevice: plays the engine's mix on an SDL2 audio device. Each frame queues that frame's
// worth of samples from AudioSystem::mix. Where no sound device opens, it falls back to SDL's
// dummy driver by itself (one log line): the game plays on, silently.
#pragma once

#include <SDL2/SDL_audio.h>

#include <string>
#include <vector>

namespace ovalune {

class AudioDevice {
public:
    static constexpr int kRate = 48000;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Queues `seconds` of the running engine's mix (real time of the frame just run).
    void pump(double seconds);
    bool open() const { return device_ != 0; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...).
    const std::string& driver() const { return driver_; }

private:
    bool tryOpen(std::string& error);

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    std::string driver_;
    double carry_ = 0;  // fractions of a sample left over from earlier frames
    std::vector<float> buffer_;
};

}  // namespace ovalune
