// Sounds: a small synthesiser (envelopes, noise, plucked and soft notes, a formant voice), WAV
// output, and the catalogue of every sound the game uses.
#include "Sounds.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace art {
namespace {

// ------------------------------------------------------------------ synthesis

constexpr int kRate = 22050;
constexpr int kMusicRate = 11025;  // music-box tones and soft pads need no more

// A mono buffer of fixed length that voices are mixed into by addition. The sample count is
// truncated, so 0.05 s at 22050 Hz gives 1102 samples. Sums may pass 1.0 while mixing; normalise
// brings them back before the file is written.
struct Sound {
    int rate = kRate;
    std::vector<float> s;
    explicit Sound(float seconds, int r = kRate) : rate(r), s(static_cast<std::size_t>(seconds * r), 0.0f) {}
    // Adds f(t) from `start` for `length` seconds.
    void add(float start, float length, const std::function<float(float)>& f) {
        // A negative start is moved to 0, and f still begins at its own t = 0, not at the buffer's
        // time.
        auto i0 = static_cast<std::size_t>(std::max(0.0f, start) * rate);
        auto n = static_cast<std::size_t>(length * rate);
        // Samples past the end of the buffer are dropped without a word, so a note's tail can be
        // cut by a short buffer. f is called once per sample in rising order, which callers with
        // filter or phase state depend on.
        for (std::size_t i = 0; i < n && i0 + i < s.size(); ++i) s[i0 + i] += f(static_cast<float>(i) / rate);
    }
};

// Linear rise, then exponential decay with time constant `decay`, forced to zero over the last 10
// ms before `length`. With attack 0.005 and decay 0.05, the level at t = 0.055 is 1/e, about 0.37.
// An attack of 0 never reaches the division for t >= 0.
float env(float t, float attack, float decay, float length) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay) * std::clamp((length - t) / 0.01f, 0.0f, 1.0f);
}
// The fixed start value makes the noise repeat exactly from run to run. An extra or missing
// noise() call changes the later sounds that use noise.
std::uint32_t noiseState = 0x9E3779B9u;
float noise() {
    // Relies on unsigned arithmetic wrapping at 32 bits.
    noiseState = noiseState * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly: 0 to 16777215, divided by 8388608, less 1, gives a
    // value from -1 up to just below 1.
    return static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
}
// Equal temperament around note 69 at 440 Hz; 12 steps double it, so 81 gives 880 Hz.
float hz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

// A voice-like tone: a buzz through two vowel formants (a rough "mm", "ah", "wah").
struct Voice {
    float f1, f2;
    // The last two outputs of each resonator: the y pair belongs to f1, the z pair to f2. They
    // must start at zero for a new utterance and must not be shared between the two.
    float y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    // Two-pole resonator ringing at f. The pole radius r stays below 1 for a positive bandwidth,
    // so the ringing dies away; a wider bw dies faster. At 90 Hz and 22050 samples a second, r is
    // about 0.987.
    float resonate(float x, float f, float bw, float& a, float& b, int rate) {
        float r = std::exp(-kPi * bw / rate), th = 2 * kPi * f / rate;
        float y = x + 2 * r * std::cos(th) * a - r * r * b;
        // The older output must be taken from a before a is overwritten.
        b = a;
        a = y;
        // Scales down the gain that builds up at resonance, which grows as r nears 1.
        return y * (1 - r);
    }
    float step(float buzz, int rate) {
        return resonate(buzz, f1, 90, y1, y2, rate) + 0.6f * resonate(buzz, f2, 120, z1, z2, rate);
    }
};

// Mixes one utterance into snd. The filter state and phase live in this call and are captured by
// reference, which works because add runs the lambda before returning.
void voice(Sound& snd, float start, float length, const std::function<float(float)>& pitch, float f1, float f2,
           float gain, float breath = 0) {
    Voice v{f1, f2};
    float phase = 0;
    snd.add(start, length, [&](float t) {
        // Phase is summed sample by sample, so a moving pitch bends the tone without jumps.
        // Keeping only the fraction preserves float precision.
        phase += pitch(t) / snd.rate;
        phase -= std::floor(phase);
        // The pulse is high for a tenth of each cycle; taking off 0.1 makes its mean zero (0.1 *
        // 0.9 - 0.9 * 0.1). noise() is called even when breath is 0, so a voice without breath
        // still moves the shared noise sequence on.
        float buzz = (phase < 0.1f ? 1.0f : 0.0f) - 0.1f + breath * noise();
        // A decay of 10 s is nearly flat over an utterance of about a second, so the shape comes
        // from the 30 ms attack and the 60 ms fade.
        return gain * 6 * v.step(buzz, snd.rate) * env(t, 0.03f, 10, length) *
               std::clamp((length - t) / 0.06f, 0.0f, 1.0f);
    });
}

// Scales so that the loudest sample equals peak. The tiny starting maximum keeps a silent buffer
// from dividing by zero.
void normalise(Sound& snd, float peak, bool fadeEnds = true) {
    float m = 1e-6f;
    for (float v : snd.s) m = std::max(m, std::fabs(v));
    for (float& v : snd.s) v = v / m * peak;
    if (!fadeEnds) return;
    // Short fades at both ends so no clip clicks.
    std::size_t f = std::min<std::size_t>(snd.s.size() / 2, static_cast<std::size_t>(0.004f * snd.rate));
    // The fade is 88 samples at 22050 Hz, and at most half the buffer so that the two ramps do not
    // overlap. The first and last samples become exactly zero.
    for (std::size_t i = 0; i < f; ++i) {
        float k = static_cast<float>(i) / f;
        snd.s[i] *= k;
        snd.s[snd.s.size() - 1 - i] *= k;
    }
}

// Writes a 44-byte header and 16-bit mono PCM. Integers go out in the host's byte order, and WAV
// expects little-endian, so this needs a little-endian host. The target folder must already exist.
bool writeWav(const fs::path& file, const Sound& snd) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(snd.s.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own first 8 bytes: 36 more header bytes plus the
    // samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk: its size of 16, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The 2 bytes per frame must agree with the byte count above and the
    // 16 bits below.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(snd.rate));
    u32(static_cast<std::uint32_t>(snd.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : snd.s)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    // A file that did not open or a write that failed leaves the stream in a failed state, which
    // the caller counts.
    return static_cast<bool>(out);
}

// Plucked / music-box note.
void note(Sound& snd, float start, float length, int midi, float gain, float brightness = 0.3f) {
    float f = hz(midi);
    snd.add(start, length + 0.4f, [=](float t) {
        // Longer notes also ring longer: a length of 0.6 s gives a decay constant of 0.53 s. The
        // added 0.4 s is the tail, so a note overlaps whatever follows it closely.
        float e = env(t, 0.005f, 0.35f + length * 0.3f, length + 0.4f);
        return gain * e * (std::sin(2 * kPi * f * t) + brightness * std::sin(4 * kPi * f * t) * std::exp(-t * 6));
    });
}
// Soft sustained note (pad, bass).
void soft(Sound& snd, float start, float length, int midi, float gain) {
    float f = hz(midi);
    snd.add(start, length, [=](float t) {
        // Rises over 50 ms and falls over the last 80 ms inside `length`, so unlike note it leaves
        // no tail.
        float a = std::min(1.0f, t / 0.05f) * std::clamp((length - t) / 0.08f, 0.0f, 1.0f);
        // Triangle wave from the distance to the nearest whole cycle: f * t of 0 gives -1, 0.25
        // gives 0 and 0.5 gives 1.
        float tri = 2 * std::fabs(2 * (f * t - std::floor(f * t + 0.5f))) - 1;
        return gain * a * (0.7f * std::sin(2 * kPi * f * t) + 0.3f * tri);
    });
}

// ------------------------------------------------------------------ recipes

using Recipe = std::function<Sound()>;

// `seconds` of silence that `body` plays into, brought to `peak`.
Recipe effect(float seconds, float peak, std::function<void(Sound&)> body) {
    // Nothing is synthesised until the recipe is called, so building the catalogue draws no noise.
    // The captures are copies and outlive this call.
    return [=] {
        Sound s(seconds);
        body(s);
        // Gains inside a body only set the balance between its parts; the final level comes from
        // peak.
        normalise(s, peak);
        return s;
    };
}

// Filtered noise (`rate`: how much of each new sample passes), pulsing `pulse` times a second.
Recipe hiss(float length, float rate, float pulse) {
    return effect(length, 0.4f, [=](Sound& s) {
        float lp = 0;
        s.add(0, length, [&](float t) {
            // One-pole low-pass: a smaller `rate` follows the noise more slowly and sounds duller.
            lp += rate * (noise() - lp);
            // Swings between 0.2 and 1.0; a pulse of 0 means steady noise.
            float p = pulse > 0 ? 0.6f + 0.4f * std::sin(2 * kPi * pulse * t) : 1.0f;
            return lp * p * std::min(1.0f, t / 0.05f) * std::clamp((length - t) / 0.1f, 0.0f, 1.0f);
        });
    });
}

// `count` rising blips from `f0` hertz, `gap` seconds apart.
Recipe gulps(int count, float f0, float gap) {
    // The extra 0.2 s leaves room after the last slot: 3 gulps 0.35 s apart make 1.25 s. With the
    // sweep multiplied by t, the heard pitch rises at 800 Hz per second, so a 180 Hz gulp ends
    // near 300 Hz.
    return effect(count * gap + 0.2f, 0.45f, [=](Sound& s) {
        for (int i = 0; i < count; ++i)
            s.add(i * gap, 0.15f,
                  [f0](float t) { return std::sin(2 * kPi * (f0 + 400 * t) * t) * env(t, 0.01f, 0.04f, 0.15f); });
    });
}

// `wails` rising and falling wails around `f0` hertz.
Recipe cry(float f0, int wails) {
    // Each wail fills 0.75 s of a 0.9 s slot, leaving a short breath between them. From 420 Hz the
    // pitch arches up to about 540 Hz, with a 15 Hz wobble seven times a second.
    return effect(wails * 0.9f + 0.2f, 0.5f, [=](Sound& s) {
        for (int i = 0; i < wails; ++i)
            voice(
                s, i * 0.9f, 0.75f,
                [f0](float t) { return f0 + 120 * std::sin(kPi * t / 0.75f) + 15 * std::sin(2 * kPi * 7 * t); }, 900,
                1600, 0.5f, 0.15f);
    });
}

// `count` breathy "ha"s, each a little higher, `gap` seconds apart.
Recipe laugh(float f0, int count, float gap) {
    return effect(count * gap + 0.2f, 0.5f, [=](Sound& s) {
        for (int i = 0; i < count; ++i)
            voice(s, i * gap, gap * 0.6f, [f0, i](float t) { return f0 + 20 * i - 60 * t; }, 800, 1300, 0.5f, 0.3f);
    });
}

// A tune: (midi note or -1 for a rest, beats) pairs, played as a music box over a bass line.
using Melody = std::vector<std::pair<int, float>>;
// bassPerBar must not be empty, since the bar number is taken modulo its size; a shorter list
// repeats.
Recipe tune(Melody melody, std::vector<int> bassPerBar, float bpm, int beatsPerBar) {
    return [=] {
        float beat = 60.0f / bpm;
        float total = 0;
        for (auto& [n, b] : melody) total += b;
        // The buffer ends with the last beat, so the final note's tail is cut there and the end
        // fade in normalise smooths the cut. Twinkle has 32 beats, which at 120 bpm makes 16 s.
        Sound snd(total * beat, kMusicRate);
        float t = 0;
        for (auto& [n, b] : melody) {
            if (n >= 0) note(snd, t, b * beat * 0.9f, n, 0.5f);
            t += b * beat;
        }
        for (std::size_t bar = 0; bar * beatsPerBar < total; ++bar) {
            int root = bassPerBar[bar % bassPerBar.size()];
            // Odd beats play the fifth above the root, and the first beat of the bar is louder.
            for (int k = 0; k < beatsPerBar; ++k)
                soft(snd, (bar * beatsPerBar + k) * beat, beat * 0.8f, root + (k % 2 ? 7 : 0), k == 0 ? 0.22f : 0.14f);
        }
        normalise(snd, 0.6f);
        return snd;
    };
}

// A loop of chords (a bar each) with an arpeggio, and a light melody (a note or -1 per beat) on top.
Recipe loop(std::vector<std::vector<int>> chords, std::vector<int> melody, float bpm) {
    // Bars have four beats: at 96 bpm a bar lasts 2.5 s and four chords 10 s. The melody should
    // hold four entries per chord to fill the loop.
    return [=] {
        float beat = 60.0f / bpm;
        float bar = 4 * beat;
        const float length = bar * chords.size();
        Sound snd(length + 1.0f, kMusicRate);  // room for the last notes' tails
        for (std::size_t c = 0; c < chords.size(); ++c) {
            const std::vector<int>& ch = chords[c];
            float t0 = c * bar;
            soft(snd, t0, bar * 0.95f, ch[0] - 12, 0.25f);
            // Eight half-beat notes, the last four an octave up. For 60, 64, 67 this plays 60, 64,
            // 67, 60, 76, 79, 72, 76.
            for (int k = 0; k < 8; ++k)
                note(snd, t0 + k * beat / 2, beat * 0.4f, ch[k % ch.size()] + (k / 4) * 12, 0.16f, 0.5f);
        }
        for (std::size_t i = 0; i < melody.size(); ++i)
            if (melody[i] >= 0) note(snd, i * beat, beat * 0.8f, melody[i], 0.35f, 0.2f);
        // The last notes ring past the loop's end: fold their tails into its start, so it loops seamlessly.
        const std::size_t n = static_cast<std::size_t>(length * snd.rate);
        // Must come before normalise, because the added tails can raise the peak. The end fades
        // are off there since they would leave a dip at the seam.
        for (std::size_t i = n; i < snd.s.size(); ++i) snd.s[i - n] += snd.s[i];
        snd.s.resize(n);
        normalise(snd, 0.55f, false);
        return snd;
    };
}

// ------------------------------------------------------------------ the effects

void buttonClick(Sound& s) {
    // The pitch sweeps from 900 Hz to about 2050 Hz over the 0.12 s.
    s.add(0, 0.12f, [](float t) { return std::sin(2 * kPi * (900 + 600 * t * 8) * t) * env(t, 0.002f, 0.03f, 0.12f); });
}

void tick(Sound& s) {
    s.add(0, 0.05f,
          [](float t) { return (noise() * 0.5f + std::sin(2 * kPi * 2500 * t)) * env(t, 0.0005f, 0.008f, 0.05f); });
}

void levelUp(Sound& s) {
    const int arp[] = {72, 76, 79, 84};
    // The last note is held, and its tail runs to 1.46 s, beyond the 1.3 s the catalogue gives, so
    // it is cut and faded there.
    for (int i = 0; i < 4; ++i) note(s, i * 0.12f, i == 3 ? 0.7f : 0.12f, arp[i], 0.5f, 0.5f);
    soft(s, 0.36f, 0.8f, 60, 0.2f);
}

void levelFail(Sound& s) {
    const int down[] = {67, 64, 60, 55};
    for (int i = 0; i < 4; ++i) soft(s, i * 0.22f, i == 3 ? 0.5f : 0.2f, down[i], 0.4f);
}

void coin(Sound& s) {
    note(s, 0, 0.08f, 83, 0.5f, 0.6f);
    note(s, 0.07f, 0.25f, 88, 0.5f, 0.6f);
}

void whoosh(Sound& s) {
    float lp = 0;
    s.add(0, 0.4f, [&](float t) {
        // The same arch opens the filter and raises the level, so the middle is both brightest and
        // loudest.
        float k = 0.05f + 0.3f * std::sin(kPi * t / 0.4f);
        lp += k * (noise() - lp);
        return lp * std::sin(kPi * t / 0.4f);
    });
}

void heartBeat(Sound& s) {
    // Two thumps falling from 70 Hz to about 48 Hz; the buffer after 0.40 s stays silent as the
    // pause between beats.
    for (float at : {0.0f, 0.22f})
        s.add(at, 0.18f, [](float t) { return std::sin(2 * kPi * (70 - 60 * t) * t) * env(t, 0.005f, 0.05f, 0.18f); });
}

void beep(Sound& s) {
    s.add(0, 0.2f, [](float t) {
        return std::sin(2 * kPi * 1200 * t) * std::clamp((0.2f - t) / 0.02f, 0.0f, 1.0f) * std::min(1.0f, t / 0.005f);
    });
}

void machine(Sound& s) {
    s.add(0, 2.0f, [](float t) {
        // Sawtooth from -1 to 1 at 110 Hz. The 2.0 s used here must match the length in the
        // catalogue.
        float saw = 2 * (110 * t - std::floor(110 * t + 0.5f));
        return (0.5f * saw + 0.2f * noise()) * (0.7f + 0.3f * std::sin(2 * kPi * 6 * t)) * std::min(1.0f, t / 0.1f) *
               std::clamp((2.0f - t) / 0.15f, 0.0f, 1.0f);
    });
}

void pour(Sound& s) {
    for (int i = 0; i < 26; ++i) {
        // Integer remainders scatter the drops' timing and pitch without drawing noise. The last
        // drop ends at 1.34 s, inside the 1.4 s buffer.
        float at = i * 0.05f + 0.01f * (i % 3), f0 = 500.0f + (i * 37 % 300);
        s.add(at, 0.08f, [f0](float t) { return std::sin(2 * kPi * (f0 + 3000 * t) * t) * env(t, 0.002f, 0.02f, 0.08f); });
    }
}

void crunch(Sound& s) {
    for (int i = 0; i < 3; ++i) s.add(i * 0.12f, 0.12f, [](float t) { return noise() * env(t, 0.001f, 0.025f, 0.12f); });
}

void squeak(Sound& s) {
    s.add(0, 0.35f, [](float t) {
        // The heard pitch is the slope of the whole phase, not the bracket alone: 1400 Hz at the
        // start, 2100 Hz halfway, and about 800 Hz at the end.
        return std::sin(2 * kPi * (1400 + 700 * std::sin(kPi * t / 0.35f)) * t) * env(t, 0.01f, 0.1f, 0.35f);
    });
}

void belly(Sound& s) {
    note(s, 0, 0.6f, 76, 0.5f, 0.1f);
    note(s, 0.12f, 0.6f, 81, 0.4f, 0.1f);
}

// Voices: buzz through vowel formants, with a pitch contour.
void delicious(Sound& s) {
    voice(s, 0, 1.2f, [](float t) { return 230 + 60 * std::sin(kPi * t / 1.2f) - 40 * t; }, 300, 900, 0.5f);
}

void hungry(Sound& s) {
    voice(s, 0, 0.35f, [](float t) { return 260 - 40 * t; }, 600, 1000, 0.5f, 0.2f);
    voice(s, 0.45f, 0.7f, [](float t) { return 240 - 80 * t; }, 700, 1200, 0.5f, 0.2f);
}

void wow(Sound& s) {
    // Four voices start 30 ms and 40 Hz apart to sound like a group; each climbs 160 Hz in its
    // first half second.
    for (int k = 0; k < 4; ++k)
        voice(s, 0.03f * k, 1.2f, [k](float t) { return 280 + 40 * k + 160 * std::min(1.0f, t * 2); }, 450, 900 + 50 * k,
              0.35f, 0.2f);
}

// ------------------------------------------------------------------ the catalogue

// Nursery rhymes: traditional tunes, in the public domain.
const Melody kTwinkle = {{60, 1}, {60, 1}, {67, 1}, {67, 1}, {69, 1}, {69, 1}, {67, 2}, {65, 1}, {65, 1}, {64, 1},
                         {64, 1}, {62, 1}, {62, 1}, {60, 2}, {67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1},
                         {62, 2}, {67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1}, {62, 2}};
const Melody kLamb = {{64, 1.5f}, {62, 0.5f}, {60, 1}, {62, 1}, {64, 1}, {64, 1}, {64, 2}, {62, 1}, {62, 1},
                      {62, 2}, {64, 1}, {67, 1}, {67, 2}, {64, 1.5f}, {62, 0.5f}, {60, 1}, {62, 1}, {64, 1},
                      {64, 1}, {64, 1}, {64, 1}, {62, 1}, {62, 1}, {64, 1}, {62, 1}, {60, 4}};
const Melody kJacques = {{60, 1}, {62, 1}, {64, 1}, {60, 1}, {60, 1}, {62, 1}, {64, 1}, {60, 1}, {64, 1}, {65, 1},
                         {67, 2}, {64, 1}, {65, 1}, {67, 2}, {67, 0.5f}, {69, 0.5f}, {67, 0.5f}, {65, 0.5f}, {64, 1},
                         {60, 1}, {67, 0.5f}, {69, 0.5f}, {67, 0.5f}, {65, 0.5f}, {64, 1}, {60, 1}, {60, 1}, {55, 1},
                         {60, 2}, {60, 1}, {55, 1}, {60, 2}};

// The name is both the file's stem and the manifest key, so it must be unique or a later item
// replaces the earlier one.
struct SoundItem {
    const char* name;
    Recipe make;
};

// The tunes are copied into their recipes when this table is initialised, so the melodies must be
// defined above it.
const SoundItem kSounds[] = {
    // Effects.
    {"ButtonSound", effect(0.12f, 0.5f, buttonClick)},
    {"TikSound", effect(0.05f, 0.45f, tick)},
    {"LevelUp", effect(1.3f, 0.6f, levelUp)},
    {"LevelFail", effect(1.2f, 0.55f, levelFail)},
    {"Coin", effect(0.35f, 0.5f, coin)},
    {"Whoosh", effect(0.4f, 0.4f, whoosh)},
    {"HeartBeatSound", effect(1.0f, 0.7f, heartBeat)},
    {"UltraSonoSound", effect(0.25f, 0.4f, beep)},
    {"OxygenSound", hiss(1.6f, 0.35f, 0.8f)},
    {"TubeSound", hiss(1.0f, 0.15f, 4)},
    {"PowderSound", hiss(0.5f, 0.5f, 0)},
    {"MixtureMachineSound", effect(2.0f, 0.35f, machine)},
    {"JuicePourSound", effect(1.4f, 0.35f, pour)},
    {"JuiceDrinkSound", gulps(3, 180, 0.35f)},
    {"MilkDrinkSound", gulps(4, 240, 0.3f)},
    {"MedicinePillSound", gulps(1, 160, 0.3f)},
    {"AppleEatSound", effect(0.5f, 0.45f, crunch)},
    {"BabyMouthPieceSound", effect(0.35f, 0.35f, squeak)},
    {"TouchOnBellySound", effect(0.8f, 0.45f, belly)},
    // Voices.
    {"DeliciousVoiceSound", effect(1.3f, 0.5f, delicious)},
    {"SoHungryVoiceSound", effect(1.2f, 0.5f, hungry)},
    {"BabyCry1", cry(420, 3)},
    {"BabyCry2", cry(480, 2)},
    {"BabyLaugh1", laugh(420, 5, 0.16f)},
    {"BabyLaugh2", laugh(460, 4, 0.19f)},
    {"BabyLaughShort", laugh(440, 2, 0.16f)},
    {"ChildrenWOWSound", effect(1.4f, 0.5f, wow)},
    // The rhymes as a music box.
    {"Rhyme1", tune(kTwinkle, {48, 48, 53, 48, 48, 43, 48, 43}, 120, 4)},
    {"Rhyme2", tune(kLamb, {48, 48, 43, 48, 48, 48, 43, 48}, 132, 4)},
    {"Rhyme3", tune(kJacques, {48, 48, 48, 48, 48, 48, 48, 48}, 120, 4)},
    // Music loops: I-V-vi-IV and friends, gentle.
    {"MenuMusic", loop({{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}},
                       {72, -1, 74, 76, 74, -1, 71, -1, 72, -1, 69, 71, 72, -1, 65, -1}, 96)},
    {"GameMusic", loop({{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},
                       {76, 74, 72, -1, 72, 74, 76, -1, 77, 76, 74, -1, 71, 72, 74, -1}, 108)},
    {"BackGroundMusic", loop({{53, 57, 60}, {60, 64, 67}, {62, 65, 69}, {55, 59, 62}},
                             {69, -1, 72, -1, 71, 69, 67, -1, 69, -1, 74, -1, 72, 71, 67, -1}, 84)},
};

}  // namespace

// Each recipe runs here, in table order. A failed write is counted and the loop goes on; the sound
// is still listed in the manifest.
void makeSounds(Output& out) {
    for (const SoundItem& item : kSounds) {
        fs::path rel = fs::path("sound") / (std::string(item.name) + ".wav");
        if (!writeWav(out.content / rel, item.make())) ++out.failures;
        out.audio[item.name] = Json{{"file", rel.string()}};
    }
}

}  // namespace art
