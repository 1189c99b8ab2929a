// AudioClip: a named sound: its length and its sample data, read from a WAV file or generated.
//
// Manifest entry (content/assets/*.json, section "audio"):
//   "ButtonSound": { "file": "sound/button.wav" }
//   "LevelUp":     { "generate": "chime", "length": 1.2, "frequency": 660 }
// Generators: "tone" (sine), "chime" (decaying sine with an overtone), "noise", "silence",
// "melody" (a looped tune for music). Samples are made on first use, so a long clip costs
// nothing in a headless run that only needs its length.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Assets.h"

namespace ovalune {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "audio";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    /// A clip of `samples` (mono, -1..1) at `frequency` samples per second.
    static std::shared_ptr<AudioClip> create(std::string name, std::vector<float> samples, int frequency);

    /// Seconds.
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return 1; }
    /// Mono samples, -1..1 (generated or decoded on first call).
    const std::vector<float>& samples() const;

private:
    float length_ = 0;
    int frequency_ = 22050;
    std::string generator_;
    float pitchHz_ = 440;
    std::filesystem::path file_;
    mutable bool ready_ = false;
    mutable std::vector<float> samples_;
};

/// Decodes a PCM WAV file (8/16-bit, mono or stereo, mixed to mono); false with `error` otherwise.
bool decodeWav(const std::string& bytes, std::vector<float>& mono, int& frequency, std::string* error);

}  // namespace ovalune
