// AudioClip: named sounds from WAV files or generators.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/io/AtomicFile.h"

namespace ovalune {

// Turns a manifest entry or WAV bytes into mono float samples with a length in seconds and a
// sample rate. create and the file branch of load fill the samples at once and set ready_, while
// the generator branch of load stores just the settings and samples() synthesizes on its first
// call. length_ is set before load or create returns, so asking for it triggers no synthesis. Bad
// content leaves load as a ContentError, which Assets::getAny catches and logs.
OVALUNE_REGISTER_ASSET(AudioClip)

namespace {
constexpr std::size_t kMaxWavBytes = 64u * 1024u * 1024u;
constexpr float kMaxGeneratedSeconds = 600;

// Reads n bytes, least significant first: the hex bytes 22 56 00 00 give 22050. The cast to
// unsigned char keeps bytes of 0x80 and above from sign-extending over the higher bits. There is
// no bounds check, so the caller must know that the n bytes lie inside b, and n may be at most 4.
std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}
}  // namespace

bool decodeWav(const std::string& b, std::vector<float>& mono, int& frequency, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return fail("not a WAV file");
    std::size_t at = 12;
    int channels = 0, bits = 0;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        std::size_t size = le(b, at + 4, 4);
        std::size_t body = at + 8;
        // The loop condition keeps body at or below b.size(), so this subtraction cannot wrap,
        // while body + size could where size_t has 32 bits.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail("short format chunk");
            if (le(b, body, 2) != 1) return fail("not PCM");
            channels = static_cast<int>(le(b, body + 2, 2));
            frequency = static_cast<int>(le(b, body + 4, 4));
            bits = static_cast<int>(le(b, body + 14, 2));
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || frequency <= 0)
                return fail("only 8- or 16-bit mono or stereo PCM is supported");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data before format");
            // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame. The format checks above keep
            // this from being zero, and the division below drops an incomplete last frame: 10
            // bytes make 2 frames.
            std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
            std::size_t frames = size / frame;
            mono.assign(frames, 0.0f);
            for (std::size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    std::size_t p = body + i * frame + static_cast<std::size_t>(c * bits / 8);
                    // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255
                    // about 0.992. 16-bit ones are signed: the cast to int16_t turns 0x8000 into
                    // -32768, which becomes -1.
                    sum += bits == 8 ? (static_cast<float>(static_cast<unsigned char>(b[p])) - 128.0f) / 128.0f
                                     : static_cast<float>(static_cast<std::int16_t>(le(b, p, 2))) / 32768.0f;
                }
                mono[i] = sum / static_cast<float>(channels);
            }
            return true;
        }
        // Chunks are padded to an even length, and the padding byte is not counted in size: a
        // chunk of 5 bytes moves on by 6.
        at = body + size + (size & 1);
    }
    return fail("no data chunk");
}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<float> samples, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->setName(std::move(name));
    c->frequency_ = frequency > 0 ? frequency : 22050;
    c->samples_ = std::move(samples);
    c->length_ = static_cast<float>(c->samples_.size()) / static_cast<float>(c->frequency_);
    c->ready_ = true;
    return c;
}

std::shared_ptr<Asset> AudioClip::load(const std::string& name, const Json& def, const std::filesystem::path& contentDir) {
    if (!def.is_object()) throw ContentError("audio clip '" + name + "' must be an object");
    auto c = std::make_shared<AudioClip>();
    if (def.contains("file")) {
        if (!def["file"].is_string()) throw ContentError("audio clip '" + name + "': \"file\" must be a path");
        c->file_ = contentDir / def["file"].get<std::string>();
        std::string why;
        std::optional<std::string> bytes = readWholeFile(c->file_, kMaxWavBytes, &why);
        if (!bytes) throw ContentError("audio clip '" + name + "': " + why);
        if (!decodeWav(*bytes, c->samples_, c->frequency_, &why))
            throw ContentError("audio clip '" + name + "': " + c->file_.string() + ": " + why);
        c->length_ = static_cast<float>(c->samples_.size()) / static_cast<float>(c->frequency_);
        c->ready_ = true;
        return c;
    }
    c->generator_ = def.value("generate", std::string("tone"));
    if (c->generator_ != "tone" && c->generator_ != "chime" && c->generator_ != "noise" && c->generator_ != "silence" &&
        c->generator_ != "melody")
        throw ContentError("audio clip '" + name + "': unknown generator '" + c->generator_ +
                           "' (use tone, chime, noise, silence or melody)");
    const Json& len = def.contains("length") ? def["length"] : Json(1.0);
    if (!len.is_number() || len.get<float>() <= 0 || len.get<float>() > kMaxGeneratedSeconds)
        throw ContentError("audio clip '" + name + "': \"length\" must be a number of seconds in (0, 600]");
    c->length_ = len.get<float>();
    // For a generated clip "frequency" is the pitch in Hz; the sample rate stays at the default
    // 22050.
    if (def.contains("frequency") && def["frequency"].is_number()) c->pitchHz_ = def["frequency"].get<float>();
    return c;
}

const std::vector<float>& AudioClip::samples() const {
    if (ready_) return samples_;
    ready_ = true;
    auto n = static_cast<std::size_t>(length_ * static_cast<float>(frequency_));
    samples_.assign(n, 0.0f);
    std::uint32_t noise = 0x12345678u;
    const float twoPi = 2 * Mathf::PI;
    // A pentatonic tune for music clips: pleasant when looped.
    static const float tune[] = {1.0f, 1.125f, 1.25f, 1.5f, 1.667f, 1.5f, 1.25f, 1.125f};
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frequency_);
        float v = 0;
        if (generator_ == "tone") {
            v = 0.5f * std::sin(twoPi * pitchHz_ * t);
        } else if (generator_ == "chime") {
            float env = std::exp(-3.0f * t / length_);
            v = env * (0.45f * std::sin(twoPi * pitchHz_ * t) + 0.2f * std::sin(twoPi * pitchHz_ * 2.01f * t));
        } else if (generator_ == "noise") {
            noise = noise * 1664525u + 1013904223u;
            // The shift leaves 24 bits, 0 to 16777215, which the division and the -1 map to the
            // range -1..1 before scaling. The fixed seed makes each synthesis give the same noise.
            v = 0.3f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
        } else if (generator_ == "melody") {
            float beat = 0.4f;
            // Eight beats of 0.4 s repeat after 3.2 s. At t = 1.3 the step is 3, so the pitch is
            // multiplied by 1.5, and local is 0.1 s into that note's decay.
            int step = static_cast<int>(t / beat) % 8;
            float local = std::fmod(t, beat);
            v = 0.3f * std::exp(-4.0f * local) * std::sin(twoPi * pitchHz_ * tune[step] * t);
        }
        // Short fades at both ends so a clip never clicks.
        float edge = std::min(t, length_ - t);
        if (edge < 0.005f) v *= std::max(0.0f, edge / 0.005f);
        samples_[i] = v;
    }
    return samples_;
}

}  // namespace ovalune
