// AudioDevice: SDL2 audio output of the engine's mixer.
#include "app/window/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {
constexpr int kChannels = 2;
constexpr double kLead = 0.06;      // seconds kept queued ahead, so a slow frame does not click
constexpr double kMaxQueued = 0.25; // beyond this the device is not keeping up; drop the frame's share
}  // namespace

bool AudioDevice::tryOpen(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
        return false;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "";
    return true;
}

// Whether a sound server or an ALSA card is there to open. Without either, SDL ends at ALSA,
// which fails after printing a page of errors; the dummy driver is then the right choice at once.
static bool soundLikely(std::string& why) {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        std::error_code ec;
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / socket, ec)) return true;
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (std::getline(cards, first) && first.find("no soundcards") == std::string::npos && !first.empty()) return true;
    why = "no sound server and no sound card";
    return false;
}

AudioDevice::AudioDevice() {
    std::string error;
    if (!soundLikely(error) || !tryOpen(error)) {
        // Machines without sound (servers, containers) are normal: play on through the dummy driver.
        std::string reason = error;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!tryOpen(error)) {
            Log::write("Audio: no sound device (" + reason + ") and no dummy driver (" + error +
                       "); the game plays without sound");
            return;
        }
        Log::write("Audio: no sound device (" + reason + "); playing silently through SDL's dummy driver");
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::pump(double seconds) {
    if (!device_ || seconds <= 0) return;
    const double frameBytes = sizeof(float) * kChannels;
    double queued = SDL_GetQueuedAudioSize(device_) / frameBytes / kRate;
    double want = seconds * kRate + carry_;
    int frames = static_cast<int>(std::floor(want));
    carry_ = want - frames;
    if (queued > kMaxQueued) return;
    // Top up to the lead with silence first, so the sounds of this frame follow without a gap.
    int silence = queued < kLead ? static_cast<int>((kLead - queued) * kRate) : 0;
    buffer_.assign(static_cast<std::size_t>(silence + frames) * kChannels, 0.0f);
    if (AudioSystem* a = AudioSystem::current(); a && frames > 0)
        a->mix(buffer_.data() + static_cast<std::size_t>(silence) * kChannels, frames, kRate);
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace ovalune
