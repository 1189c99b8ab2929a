// ovalune_art: makes the game's shipped art and sound: pictures from the colour emoji font and
// drawn shapes (content/art/*.png), synthesised effects and music (content/sound/*.wav), low-poly
// vertex-coloured meshes, and the manifest naming them all (content/assets/art.json).
//
//     ovalune_art CONTENT_DIR
//
// Everything is made from code and the font, so the output is the same on every run; it is
// checked in, and the game only reads the files. Licences are in the README.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Draws pictures, synthesises sounds and builds meshes in memory, writes the first two as PNG and
// WAV files, and lists them all in a JSON manifest. main creates the folders, then runs pictures,
// sounds and models before manifest, which writes what those three recorded. Pictures are layers
// of signed-distance shapes and emoji glyphs; sounds are buffers that functions of time are added
// to and then normalised; meshes are lists of flat-coloured faces. Sounds share one noise state,
// so the order they are made in shapes their samples. Failed writes are counted and decide the
// exit code.
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiSize = 109;  // the colour font's one bitmap size
constexpr float kPi = 3.14159265358979f;

// ------------------------------------------------------------------ pictures

struct Rgba {
    // Channels run from 0 to 1, and the default is fully transparent, which is what a new Picture
    // is filled with.
    float r = 0, g = 0, b = 0, a = 0;
};

// Splits 0xRRGGBB into channels: 0xF79AB0 gives 247/255, 154/255 and 176/255, about 0.97, 0.60 and
// 0.69. Alpha is not part of the number and comes separately.
Rgba rgb(int hex, float a = 1) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
// Linear from x at t = 0 to y at t = 1, alpha included. t is not clamped, so a value past 1 runs
// on beyond y.
Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Factors below 1 darken and factors above 1 lighten. Channels stop at 1, so a bright colour
// shifts towards white when lightened; alpha stays as it was.
Rgba shade(Rgba c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

// A picture with straight (not premultiplied) alpha, row 0 at the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    // The size is widened before the multiplication so that the product is computed as size_t and
    // not as int.
    Picture(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
    // Rows lie one after the other without padding and there is no bounds check. Callers keep x in
    // 0..w-1 and y in 0..h-1; blend checks this itself.
    Rgba& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }

    // Source-over blend of `c` with coverage `k` (0..1).
    void blend(int x, int y, Rgba c, float k) {
        // Shapes and pasted pictures may hang over the edge; the part outside is dropped here.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float a = c.a * std::clamp(k, 0.0f, 1.0f);
        if (a <= 0) return;
        Rgba& d = at(x, y);
        // Resulting alpha: the new layer plus whatever of the old one shows through. Half-covered
        // white over opaque black gives 0.5 + 1 * 0.5 = 1, and the colour below becomes 0.5 grey.
        float out = a + d.a * (1 - a);
        if (out <= 0) return;
        // Colours are weighted by their alpha and divided by the result's alpha, because pixels
        // are stored straight. Over an empty pixel this returns exactly c's colour, so edges pick
        // up no dark fringe from the transparent black underneath.
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    // Fills where `sdf` (signed distance in pixels, negative inside) says, anti-aliased, with
    // the colour `paint` gives for each pixel.
    void fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& paint) {
        // Visits the whole picture for each shape and calls sdf once per pixel, so the cost grows
        // with the picture's area and not with the shape's.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured at pixel centres, so an edge at a whole coordinate falls
                // between two pixels and stays sharp.
                float fx = x + 0.5f, fy = y + 0.5f;
                float d = sdf(fx, fy);
                // Just a shortcut that saves the paint call: coverage is already 0 from d = 0.5
                // outwards.
                if (d > 1) continue;
                // Turns distance into coverage over a one-pixel ramp: d = -0.5 or less is full, d
                // = 0 is half, d = 0.5 is none. blend clamps the values beyond that.
                blend(x, y, paint(fx, fy), 0.5f - d);
            }
    }
    void fill(const std::function<float(float, float)>& sdf, Rgba c) {
        fill(sdf, [c](float, float) { return c; });
    }
    // Draws `src` scaled into the box (x, y, size), keeping its aspect, by area averaging.
    void paste(const Picture& src, float x0, float y0, float bw, float bh) {
        // The smaller ratio makes the whole source fit. A 100 x 50 source in a 120 x 120 box gets
        // s = min(1.2, 2.4) = 1.2, becomes 120 x 60 and is centred with 30 pixels free above and
        // below.
        float s = std::min(bw / src.w, bh / src.h);
        float dw = src.w * s, dh = src.h * s;
        float ox = x0 + (bw - dw) / 2, oy = y0 + (bh - dh) / 2;
        for (int y = static_cast<int>(oy); y < static_cast<int>(std::ceil(oy + dh)); ++y)
            for (int x = static_cast<int>(ox); x < static_cast<int>(std::ceil(ox + dw)); ++x) {
                // Source footprint of this destination pixel, premultiplied average.
                float sx0 = (x - ox) / s, sy0 = (y - oy) / s, sx1 = (x + 1 - ox) / s, sy1 = (y + 1 - oy) / s;
                // Sums over the footprint: premultiplied colour, alpha, and n, the area of source
                // actually covered.
                float r = 0, g = 0, b = 0, a = 0, n = 0;
                for (int sy = std::max(0, static_cast<int>(sy0)); sy < std::min(src.h, static_cast<int>(std::ceil(sy1))); ++sy)
                    for (int sx = std::max(0, static_cast<int>(sx0)); sx < std::min(src.w, static_cast<int>(std::ceil(sx1))); ++sx) {
                        // Overlap of source pixel sx with the footprint along x, between 0 and 1.
                        // Pixels cut by the footprint's border count in part, which keeps
                        // non-integer scales smooth.
                        float wx = std::min<float>(sx + 1, sx1) - std::max<float>(sx, sx0);
                        float wy = std::min<float>(sy + 1, sy1) - std::max<float>(sy, sy0);
                        float wgt = std::max(0.0f, wx) * std::max(0.0f, wy);
                        const Rgba& c = src.at(sx, sy);
                        // Colour is weighted by alpha so that invisible pixels, whatever colour
                        // they hold, do not tint the average.
                        r += c.r * c.a * wgt;
                        g += c.g * c.a * wgt;
                        b += c.b * c.a * wgt;
                        a += c.a * wgt;
                        n += wgt;
                    }
                // Skips pixels without any source under them and fully transparent ones; both
                // divisions below would otherwise be by zero.
                if (n <= 0 || a <= 0) continue;
                // r / a undoes the premultiplication to get a straight colour, and the mean alpha
                // a / n goes in as coverage. A footprint half opaque red and half empty gives pure
                // red at 0.5.
                blend(x, y, {r / a, g / a, b / a, 1}, a / n);
            }
    }
};

// Signed distance to a rounded rectangle given by two corners. It measures to an inner box shrunk
// by the radius and then subtracts the radius. For 0,0 to 100,40 with radius 10, the point (50, 0)
// has qy = 20 - 10 = 10, so 10 - 10 = 0, on the edge; the corner (100, 0) gives 14.1 - 10 = 4.1,
// outside. The radius should not exceed half the shorter side.
float roundRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The second term is nonzero just inside the inner box, where it makes the distance go on
    // falling towards the centre.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
// Negative inside, zero on the rim. Adding a constant to the result shrinks the circle by that
// many pixels.
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Signed distance to a five-pointed star (points up), radius `r`, inner radius ratio `k`.
float star(float x, float y, float cx, float cy, float r, float k) {
    // Ten corners, 36 degrees apart, alternate between the outer radius and r * k. The list is
    // rebuilt on every call, that is, for each pixel tested.
    std::vector<glm::vec2> poly;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which points up because y grows downwards in a picture.
        float ang = -kPi / 2 + i * kPi / 5;
        float rr = (i % 2) ? r * k : r;
        poly.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
    }
    glm::vec2 p(x, y);
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the edge that closes the outline is
    // included.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        glm::vec2 a = poly[j], b = poly[i];
        glm::vec2 e = b - a, v = p - a;
        // Projects p on the edge and clamps to its ends, so near a tip the distance is to the
        // corner and not to the endless line.
        float t = std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::length(v - e * t));
        // Even-odd test: a ray to the right flips `inside` at each edge it crosses. The first
        // condition is false for horizontal edges, so the division by b.y - a.y never meets zero.
        if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

// Converts to 8 bits per channel, rounding to nearest (0.5 becomes 128) after clamping, and writes
// with libpng's simplified interface. A failure is printed and returned as false, so the caller
// can go on with other files.
bool writePng(const fs::path& file, const Picture& p) {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(p.w) * p.h * 4);
    for (std::size_t i = 0; i < p.px.size(); ++i) {
        const Rgba& c = p.px[i];
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        raw[i * 4] = byte(c.r);
        raw[i * 4 + 1] = byte(c.g);
        raw[i * 4 + 2] = byte(c.b);
        raw[i * 4 + 3] = byte(c.a);
    }
    // libpng wants the struct zeroed and its version set before use.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(p.w);
    img.height = static_cast<png_uint_32>(p.h);
    img.format = PNG_FORMAT_RGBA;
    // The first 0 says the samples are 8-bit already; the second lets libpng take rows as tightly
    // packed, as `raw` is.
    bool ok = png_image_write_to_file(&img, file.c_str(), 0, raw.data(), 0, nullptr) != 0;
    if (!ok) std::cerr << "ovalune_art: cannot write " << file << ": " << img.message << "\n";
    png_image_free(&img);
    return ok;
}

// Owns SDL_ttf's start and stop together with the one font. The constructor reports a failure on
// stderr and leaves font_ null, so ok() has to be asked before glyph is used.
class EmojiFont {
public:
    EmojiFont() {
        if (TTF_Init() != 0 || !(font_ = TTF_OpenFont(kEmojiFont, kEmojiSize)))
            std::cerr << "ovalune_art: cannot open " << kEmojiFont << " (" << TTF_GetError()
                      << "); install fonts-noto-color-emoji\n";
    }
    ~EmojiFont() {
        // The font has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        if (font_) TTF_CloseFont(font_);
        TTF_Quit();
    }
    bool ok() const { return font_ != nullptr; }
    // The glyph in colour, trimmed to its visible pixels.
    Picture glyph(const std::string& utf8) const {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        // A glyph that cannot be rendered becomes a single transparent pixel, so pasting it draws
        // nothing and the run continues.
        if (!s) return Picture(1, 1);
        // On a little-endian machine this format lies in memory as R, G, B, A, the order the byte
        // reads below rely on.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        Picture p(c->w, c->h);
        // The box starts inside out, minimum at the far edge and maximum at -1, so the first
        // visible pixel sets all four sides.
        int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
        for (int y = 0; y < c->h; ++y)
            for (int x = 0; x < c->w; ++x) {
                // Steps by pitch and not by width * 4, as SDL may pad its rows.
                const std::uint8_t* q = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch + x * 4;
                p.at(x, y) = {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, q[3] / 255.0f};
                // Alpha of 8 or less out of 255 counts as empty, so a faint haze does not widen
                // the box. Such pixels are kept if they lie within it.
                if (q[3] > 8) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        SDL_FreeSurface(c);
        // Nothing was visible, so the box never closed; the untrimmed picture is returned, since
        // the size below would be negative.
        if (x1 < x0) return p;
        Picture t(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) t.at(x, y) = p.at(x0 + x, y0 + y);
        return t;
    }

private:
    TTF_Font* font_ = nullptr;
};

// ------------------------------------------------------------------ sound

constexpr int kRate = 22050;
constexpr int kMusicRate = 11025;  // music-box tones and soft pads need no more

// One mono channel of samples at its own rate, silent at first. Its length is fixed here; add does
// not extend it, so callers must leave room for the tails they want to hear.
struct Sound {
    int rate = kRate;
    std::vector<float> s;
    explicit Sound(float seconds, int r = kRate) : rate(r), s(static_cast<std::size_t>(seconds * r), 0.0f) {}
    float seconds() const { return static_cast<float>(s.size()) / rate; }
    // Adds f(t) from `start` for `length` seconds.
    void add(float start, float length, const std::function<float(float)>& f) {
        // Mixes by adding, so overlapping notes sum and may pass 1 until normalise is called. A
        // negative start is moved to 0, and samples beyond the clip's end are dropped.
        auto i0 = static_cast<std::size_t>(std::max(0.0f, start) * rate);
        auto n = static_cast<std::size_t>(length * rate);
        // f gets the time since `start` and is called once per sample in rising order. Filters and
        // oscillators that keep state in their lambdas depend on that.
        for (std::size_t i = 0; i < n && i0 + i < s.size(); ++i) s[i0 + i] += f(static_cast<float>(i) / rate);
    }
};

// Loudness curve: a straight rise during the attack, then exponential decay, with the last 10 ms
// forced down to 0 so that a cut note does not click. With attack 0.002 and decay 0.03, the level
// at t = 0.032 is exp(-1), about 0.37.
float env(float t, float attack, float decay, float length) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay) * std::clamp((length - t) / 0.01f, 0.0f, 1.0f);
}
// The fixed seed makes each run produce the same samples. Sounds draw from this one sequence, so
// adding, removing or moving a noisy sound changes the noise in those made after it.
std::uint32_t noiseState = 0x9E3779B9u;
float noise() {
    // A linear congruential step that relies on unsigned 32-bit wraparound. The low 8 bits are
    // dropped because they vary least randomly; the 24 left map to -1 up to just below 1.
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
}
// Equal temperament around A4: note 69 is 440 Hz, 81 is an octave higher at 880 Hz, and 60 comes
// to about 261.6 Hz.
float hz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

// A voice-like tone: a buzz through two vowel formants (a rough "mm", "ah", "wah").
struct Voice {
    // The two formant frequencies in Hz, followed by the last two outputs of each filter. That
    // memory belongs to one utterance, so voice makes a fresh Voice for each call.
    float f1, f2;
    float y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    float resonate(float x, float f, float bw, float& a, float& b, int rate) {
        // Pole radius and angle of a two-pole resonator. A narrower bandwidth brings r closer to 1
        // and rings longer: 90 Hz at rate 22050 gives r of about 0.987. A positive bandwidth keeps
        // r below 1 and the filter stable.
        float r = std::exp(-kPi * bw / rate), th = 2 * kPi * f / rate;
        float y = x + 2 * r * std::cos(th) * a - r * r * b;
        // The older output has to be shifted before the newer one is overwritten.
        b = a;
        a = y;
        // Scales the output down as r nears 1, to offset the gain of a sharp resonance. The stored
        // history stays unscaled, as the recursion needs it.
        return y * (1 - r);
    }
    float step(float buzz, int rate) {
        // Both filters hear the same buzz side by side; the second formant is mixed in at 0.6 and
        // is a little wider.
        return resonate(buzz, f1, 90, y1, y2, rate) + 0.6f * resonate(buzz, f2, 120, z1, z2, rate);
    }
};

// `pitch` gives Hz at a time counted from the utterance's start, and `breath` mixes noise into the
// buzz. The references captured below are good because snd.add runs the function before it
// returns.
void voice(Sound& snd, float start, float length, const std::function<float(float)>& pitch, float f1, float f2,
           float gain, float breath = 0) {
    Voice v{f1, f2};
    float phase = 0;
    snd.add(start, length, [&](float t) {
        // Adds up pitch sample by sample instead of computing pitch * t, so a gliding pitch
        // changes smoothly. Dropping the whole part keeps the phase in 0..1.
        phase += pitch(t) / snd.rate;
        phase -= std::floor(phase);
        // A pulse lasting a tenth of each cycle, rich in overtones for the filters to pick from.
        // Subtracting 0.1 removes its average, so no constant offset remains.
        float buzz = (phase < 0.1f ? 1.0f : 0.0f) - 0.1f + breath * noise();
        // With a decay of 10 seconds the envelope is almost flat on these short sounds; the 60 ms
        // fade at the end shapes the release.
        return gain * 6 * v.step(buzz, snd.rate) * env(t, 0.03f, 10, length) * std::clamp((length - t) / 0.06f, 0.0f, 1.0f);
    });
}

// Scales the loudest sample to `peak`, quiet clips up as well as loud ones down. This is what sets
// a clip's final level, so the gains used while mixing matter just relative to each other.
void normalise(Sound& snd, float peak, bool fadeEnds = true) {
    // The tiny starting value keeps a silent clip from dividing by zero.
    float m = 1e-6f;
    for (float v : snd.s) m = std::max(m, std::fabs(v));
    for (float& v : snd.s) v = v / m * peak;
    // Loops pass false: their end runs straight into their start, and a fade would leave a dip at
    // each repeat.
    if (!fadeEnds) return;
    // Short fades at both ends so no clip clicks.
    std::size_t f = std::min<std::size_t>(snd.s.size() / 2, static_cast<std::size_t>(0.004f * snd.rate));
    // About 88 samples at rate 22050, and at most half the clip so the two ramps do not overlap.
    // The very first and last samples become 0.
    for (std::size_t i = 0; i < f; ++i) {
        float k = static_cast<float>(i) / f;
        snd.s[i] *= k;
        snd.s[snd.s.size() - 1 - i] *= k;
    }
}

// Writes a 44-byte header and 16-bit mono PCM. Numbers go out in the machine's own byte order,
// which matches the little-endian WAV format on a little-endian host.
bool writeWav(const fs::path& file, const Sound& snd) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(snd.s.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, so it is the data plus 36. Two seconds at 22050
    // are 44100 samples, 88200 data bytes, and 88236 here.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample. For another sample width or channel count, several of
    // these must change together.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(snd.rate));
    u32(static_cast<std::uint32_t>(snd.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Clamps before scaling so that a peak above 1 flattens instead of wrapping to the opposite
    // sign. The cast through int16_t keeps the two's-complement bits of negative samples.
    for (float v : snd.s) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return static_cast<bool>(out);
}

// Plucked / music-box note.
void note(Sound& snd, float start, float length, int midi, float gain, float brightness = 0.3f) {
    // The note sounds 0.4 s longer than its written length, so it rings into the next one; a
    // longer note also decays more slowly.
    float f = hz(midi);
    snd.add(start, length + 0.4f, [=](float t) {
        float e = env(t, 0.005f, 0.35f + length * 0.3f, length + 0.4f);
        // The overtone an octave up fades much faster than the base tone, which gives the bright
        // strike and the plain ring after it.
        return gain * e * (std::sin(2 * kPi * f * t) + brightness * std::sin(4 * kPi * f * t) * std::exp(-t * 6));
    });
}
// Soft sustained note (pad, bass).
void soft(Sound& snd, float start, float length, int midi, float gain) {
    float f = hz(midi);
    snd.add(start, length, [=](float t) {
        // Rises over 50 ms and falls over 80 ms with a level middle, with no ring beyond `length`.
        float a = std::min(1.0f, t / 0.05f) * std::clamp((length - t) / 0.08f, 0.0f, 1.0f);
        // A triangle wave in step with the sine: the inner part runs from -0.5 to 0.5 per cycle,
        // and folding it gives -1 to 1. At 30 percent it adds some edge to the tone.
        float tri = 2 * std::fabs(2 * (f * t - std::floor(f * t + 0.5f))) - 1;
        return gain * a * (0.7f * std::sin(2 * kPi * f * t) + 0.3f * tri);
    });
}

// A tune: (midi note or -1 for a rest, beats) pairs, played as a music box over a bass line.
Sound tune(const std::vector<std::pair<int, float>>& melody, const std::vector<int>& bassPerBar, float bpm,
           int beatsPerBar) {
    // Seconds per beat. At 120 bpm that is 0.5, so a tune of 32 beats lasts 16 s.
    float beat = 60.0f / bpm;
    float total = 0;
    for (auto& [n, b] : melody) total += b;
    Sound snd(total * beat, kMusicRate);
    float t = 0;
    for (auto& [n, b] : melody) {
        // Sounds 90 percent of the written length. Rests make no sound, but the time below moves
        // on for them too, which keeps melody and bass aligned.
        if (n >= 0) note(snd, t, b * beat * 0.9f, n, 0.5f);
        t += b * beat;
    }
    // Bars run until the melody's beats are used up, and the bass list starts over if it is
    // shorter. bassPerBar must not be empty, because of the modulo.
    for (std::size_t bar = 0; bar * beatsPerBar < total; ++bar) {
        int root = bassPerBar[bar % bassPerBar.size()];
        // Even beats play the root and odd ones the fifth, 7 semitones up; the first beat of a bar
        // is louder. A root of 48 gives 48, 55, 48, 55.
        for (int k = 0; k < beatsPerBar; ++k)
            soft(snd, (bar * beatsPerBar + k) * beat, beat * 0.8f, root + (k % 2 ? 7 : 0), k == 0 ? 0.22f : 0.14f);
    }
    normalise(snd, 0.6f);
    return snd;
}

// A loop of chords with an arpeggio and a light melody on top.
Sound loop(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody, float bpm) {
    // Four beats to the bar are fixed here, and melody entries are one beat each, so four chords
    // go with 16 entries. At 96 bpm a beat is 0.625 s, a bar 2.5 s and the loop 10 s.
    float beat = 60.0f / bpm;
    float bar = 4 * beat;
    const float length = bar * chords.size();
    Sound snd(length + 1.0f, kMusicRate);  // room for the last notes' tails
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const std::vector<int>& ch = chords[c];
        float t0 = c * bar;
        // A long bass note an octave under the chord's first note, held for nearly the whole bar.
        soft(snd, t0, bar * 0.95f, ch[0] - 12, 0.25f);
        // Eight half-beat notes cycle through the chord, the last four an octave higher. For 60,
        // 64, 67 they are 60, 64, 67, 60, 76, 79, 72, 76.
        for (int k = 0; k < 8; ++k) note(snd, t0 + k * beat / 2, beat * 0.4f, ch[k % ch.size()] + (k / 4) * 12, 0.16f, 0.5f);
    }
    for (std::size_t i = 0; i < melody.size(); ++i)
        if (melody[i] >= 0) note(snd, i * beat, beat * 0.8f, melody[i], 0.35f, 0.2f);
    // The last notes ring past the loop's end: fold their tails into its start, so it loops seamlessly.
    const std::size_t n = static_cast<std::size_t>(length * snd.rate);
    // Adds the extra second to the opening, so the repeat starts with the tails already sounding.
    // The target index stays below n as long as the loop lasts at least a second. This has to come
    // before the resize, which throws the tail away.
    for (std::size_t i = n; i < snd.s.size(); ++i) snd.s[i - n] += snd.s[i];
    snd.s.resize(n);
    normalise(snd, 0.55f, false);
    return snd;
}

// ------------------------------------------------------------------ meshes

struct MeshBuilder {
    // v and c run in parallel, one colour for each point; tri holds indices into them, three to a
    // triangle.
    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    std::vector<int> tri;

    // Splits a convex polygon into a fan from its first point: a quad on base 8 gives 8, 9, 10 and
    // 8, 10, 11. Points are never shared between faces, so each face keeps its own colour and a
    // hard edge. The point order decides which way the face looks: for outward faces, (p1 - p0) x
    // (p2 - p0) points out of the solid, and new shapes must follow this.
    void face(std::initializer_list<glm::vec3> pts, glm::vec4 col) {
        int base = static_cast<int>(v.size());
        for (const glm::vec3& p : pts) {
            v.push_back(p);
            c.push_back(col);
        }
        for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) tri.insert(tri.end(), {base, base + i, base + i + 1});
    }
    // Axis-aligned box from its centre and size, each face a flat quad (hard edges).
    void box(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        // a is the corner with the smallest coordinates and b the largest. A negative size would
        // swap them and turn the faces inside out.
        glm::vec3 h = size * 0.5f, a = centre - h, b = centre + h;
        face({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}, col);  // -z
        face({{b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, col);  // +z
        face({{a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}}, col);  // -x
        face({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, col);  // +x
        face({{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, col);  // +y
        face({{a.x, a.y, b.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}}, col);  // -y
    }
    // A prism along z with a triangular cross-section (a gable roof).
    void roof(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        // The ridge runs along z at the middle of x. Two gables and two slopes are added; the
        // underside stays open, as it rests on walls.
        glm::vec3 h = size * 0.5f;
        float x0 = centre.x - h.x, x1 = centre.x + h.x, y0 = centre.y - h.y, y1 = centre.y + h.y;
        float z0 = centre.z - h.z, z1 = centre.z + h.z;
        face({{x0, y0, z0}, {centre.x, y1, z0}, {x1, y0, z0}}, col);
        face({{x1, y0, z1}, {centre.x, y1, z1}, {x0, y0, z1}}, col);
        face({{x0, y0, z1}, {centre.x, y1, z1}, {centre.x, y1, z0}, {x0, y0, z0}}, col);
        face({{x1, y0, z0}, {centre.x, y1, z0}, {centre.x, y1, z1}, {x1, y0, z1}}, col);
    }
    // A low-poly cone or cylinder (radii at the bottom and top) along y.
    void frustum(glm::vec3 base, float r0, float r1, float height, int sides, glm::vec4 col) {
        // Each side adds one wall quad and its slices of the caps. `base` is the centre of the
        // bottom ring, not of the whole shape, unlike box and ball.
        for (int i = 0; i < sides; ++i) {
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            glm::vec3 up(0, height, 0);
            face({base + d0 * r0, base + up + d0 * r1, base + up + d1 * r1, base + d1 * r0}, col);
            // A top radius of 0 makes a cone: the wall quads close to a point, and the top cap is
            // left out since it would have no area.
            if (r1 > 0) face({base + up, base + up + d1 * r1, base + up + d0 * r1}, col);
            face({base, base + d0 * r0, base + d1 * r0}, col);
        }
    }
    // A low-poly ball (an octahedron split once): heads, bushes, bodies.
    void ball(glm::vec3 centre, glm::vec3 radius, glm::vec4 col) {
        // `radius` holds half extents along each axis, whereas box takes full sizes. The eight
        // faces split into four each, giving 32 triangles.
        const glm::vec3 o[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const int f[8][3] = {{2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {2, 1, 4}, {3, 0, 4}, {3, 5, 0}, {3, 1, 5}, {3, 4, 1}};
        for (const auto& t : f) {
            glm::vec3 a = o[t[0]], b = o[t[1]], cc = o[t[2]];
            // Edge midpoints are pushed out to the unit sphere before scaling, which is what
            // rounds the octahedron. Scaling by different radii then makes an ellipsoid.
            glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + cc), ca = glm::normalize(cc + a);
            auto P = [&](glm::vec3 d) { return centre + d * radius; };
            face({P(a), P(ab), P(ca)}, col);
            face({P(ab), P(b), P(bc)}, col);
            face({P(ca), P(bc), P(cc)}, col);
            face({P(ab), P(bc), P(ca)}, col);
        }
    }
    // Triangles are one flat list, while vertices and colours are lists of small arrays, matched
    // by position.
    Json json() const {
        Json verts = Json::array(), cols = Json::array();
        // Centimetres and 1/100 colour steps are plenty, and keep the manifest small.
        auto r = [](float x) { return std::round(static_cast<double>(x) * 100.0) / 100.0; };
        // The rounding is done in double, so 0.35f is written as 0.35 and not with a float's long
        // tail. Details closer together than 0.01 can fall on the same plane, which is why thin
        // parts stand out from the surface behind them by more than that.
        for (const glm::vec3& p : v) verts.push_back({r(p.x), r(p.y), r(p.z)});
        for (const glm::vec4& q : c) cols.push_back({r(q.x), r(q.y), r(q.z), r(q.w)});
        return Json{{"vertices", verts}, {"colors", cols}, {"triangles", tri}};
    }
};

// Mesh colours are opaque; they share the hex notation of the pictures.
glm::vec4 col(int hex) {
    Rgba c = rgb(hex);
    return {c.r, c.g, c.b, 1};
}

// People and animals stand on the origin facing +z (their transform's forward, the way they
// walk); buildings and furniture face -z, towards a camera that looks along +z. Metres.
MeshBuilder person(float height, int shirt, int legs, int skin, int hair, bool dress, bool expecting) {
    MeshBuilder m;
    float s = height / 1.7f;
    if (dress) {
        // A dress is a cone narrowing from the hem at 0.45 to the waist at 1.0, with skin-coloured
        // legs below it. The `legs` colour applies to the trousers in the other branch.
        m.frustum({0, 0.45f * s, 0}, 0.26f * s, 0.16f * s, 0.55f * s, 8, col(shirt));
        m.box({-0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
        m.box({0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
    } else {
        m.box({-0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
        m.box({0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
    }
    m.box({0, 1.15f * s, 0}, glm::vec3(0.4f, 0.6f, 0.22f) * s, col(shirt));
    // Set forward along +z, the way the figure faces, and in the shirt's colour so it merges with
    // the torso.
    if (expecting) m.ball({0, 1.0f * s, 0.14f * s}, glm::vec3(0.17f, 0.17f, 0.15f) * s, col(shirt));
    m.box({-0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
    m.box({0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
    m.ball({0, 1.58f * s, 0}, glm::vec3(0.14f) * s, col(skin));
    // Pushed up and back from the head's centre, so the face stays free at the front.
    m.ball({0, 1.67f * s, -0.05f * s}, glm::vec3(0.15f, 0.1f, 0.13f) * s, col(hair));
    return m;
}

// Sizes are fractions of length (along z) and height, so one recipe serves animals of different
// build. Birds take the first branch and return early; others stand on four legs.
MeshBuilder animal(float length, float height, int body, int head, bool bird) {
    MeshBuilder m;
    if (bird) {
        m.ball({0, height * 0.5f, 0}, glm::vec3(length * 0.35f, height * 0.3f, length * 0.45f), col(body));
        m.ball({0, height * 0.85f, length * 0.3f}, glm::vec3(length * 0.16f), col(head));
        m.box({0, height * 0.82f, length * 0.48f}, glm::vec3(length * 0.08f), col(0xF2A32C));
        m.box({0, height * 1.0f, length * 0.3f}, glm::vec3(length * 0.05f, length * 0.12f, length * 0.12f), col(0xD8342C));
        m.box({-length * 0.08f, height * 0.12f, 0}, glm::vec3(length * 0.04f, height * 0.25f, length * 0.04f), col(0xF2A32C));
        m.box({length * 0.08f, height * 0.12f, 0}, glm::vec3(length * 0.04f, height * 0.25f, length * 0.04f), col(0xF2A32C));
        return m;
    }
    // Leg height. The body's centre is 0.2 of the height above it and its half height is the same
    // 0.2, so its underside meets the legs exactly: for the dog, 0.6 high, that is at 0.27.
    float lh = height * 0.45f;
    m.box({0, lh + height * 0.2f, 0}, glm::vec3(length * 0.35f, height * 0.4f, length * 0.75f), col(body));
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            m.box({sx * length * 0.12f, lh / 2, sz * length * 0.28f}, glm::vec3(length * 0.1f, lh, length * 0.1f), col(body));
    m.box({0, height * 0.85f, length * 0.45f}, glm::vec3(length * 0.3f, height * 0.3f, length * 0.3f), col(head));
    m.box({0, height * 0.78f, length * 0.62f}, glm::vec3(length * 0.16f, height * 0.14f, length * 0.1f), col(head));
    m.box({-length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f), col(head));
    m.box({length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f), col(head));
    // The tail points backwards along -z, opposite the head.
    m.box({0, height * 0.7f, -length * 0.45f}, glm::vec3(length * 0.06f, length * 0.06f, length * 0.3f), col(body));
    return m;
}

// ------------------------------------------------------------------ the set

struct Generator {
    // Everything is written below this folder, while the manifest holds paths relative to it. It
    // must be set before the first picture or sound.
    fs::path content;
    EmojiFont font;
    // Filled as assets are made and written out by manifest. The ordered JSON type keeps insertion
    // order, so the manifest follows the order of the calls below and stays stable between runs.
    Json sprites = Json::object(), audio = Json::object(), meshes = Json::object(), materials = Json::object();
    int failures = 0;

    // The name serves as file name and manifest key, so using it twice overwrites the earlier
    // picture. A failed write is counted, but the entry is still recorded and the run goes on.
    void picture(const std::string& name, const Picture& p, float pixelsPerUnit = 100) {
        fs::path rel = fs::path("art") / (name + ".png");
        if (!writePng(content / rel, p)) ++failures;
        sprites[name] = Json{{"texture", rel.string()}, {"pixelsPerUnit", pixelsPerUnit}};
    }
    // A frame that sliced images stretch: `border` pixels (left, bottom, right, top) keep their size.
    void frame(const std::string& name, const Picture& p, std::array<int, 4> border) {
        // picture has to come first: it assigns the whole entry, so a border set earlier would be
        // lost.
        picture(name, p);
        sprites[name]["border"] = border;
    }
    void sound(const std::string& name, const Sound& s) {
        fs::path rel = fs::path("sound") / (name + ".wav");
        if (!writeWav(content / rel, s)) ++failures;
        audio[name] = Json{{"file", rel.string()}};
    }

    // An emoji picture on a transparent square of `size` pixels.
    Picture emoji(const std::string& utf8, int size = 128) {
        Picture p(size, size);
        Picture g = font.glyph(utf8);
        // A margin of 4 percent keeps the glyph off the edge: 5.12 pixels on each side at size
        // 128, which leaves a box of 117.76.
        float m = size * 0.04f;
        p.paste(g, m, m, size - 2 * m, size - 2 * m);
        return p;
    }

    void pictures() {
        // Care room tools, food, people and icons: colour emoji, 128 x 128 (1.28 units at 100 per unit).
        const std::pair<const char*, const char*> items[] = {
            // food and drink
            {"cake", "🍰"}, {"pastry", "🥐"}, {"cupcake", "🧁"}, {"apple", "🍎"}, {"banana", "🍌"},
            {"orange", "🍊"}, {"grapes", "🍇"}, {"strawberry", "🍓"}, {"watermelon", "🍉"}, {"pear", "🍐"},
            {"juice_box", "🧃"}, {"juice_glass", "🥤"}, {"milk_glass", "🥛"}, {"fruit_basket", "🧺"},
            {"soup", "🍲"}, {"breakfast", "🍳"}, {"tea", "☕"},
            // clinic
            {"pill", "💊"}, {"stethoscope", "🩺"}, {"syringe", "💉"}, {"thermometer", "🌡"}, {"blood_drop", "🩸"},
            {"oxygen_mask", "😷"}, {"gel_tube", "🧴"}, {"bandage", "🩹"}, {"ultrasound", "🖥"}, {"hospital", "🏥"},
            // baby room
            {"baby_bottle", "🍼"}, {"teddy_bear", "🧸"}, {"toy_duck", "🦆"}, {"ball", "⚽"}, {"balloon", "🎈"},
            {"kite", "🪁"}, {"yo_yo", "🪀"}, {"tissue", "🧻"}, {"soap", "🧼"}, {"sponge", "🧽"}, {"powder", "✨"},
            {"nappy", "🩲"}, {"safety_pin", "🧷"}, {"tear", "💧"},
            // music
            {"headphones", "🎧"}, {"radio", "📻"}, {"music_note", "🎵"}, {"notes", "🎶"},
            // people and faces
            {"mother", "🤰"}, {"baby", "👶"}, {"woman", "👩"}, {"man", "👨"}, {"girl", "👧"}, {"boy", "👦"},
            {"grandmother", "👵"}, {"family", "👪"}, {"baby_crying", "😭"}, {"baby_laughing", "😆"},
            {"baby_sleeping", "😴"}, {"face_normal", "🙂"}, {"face_big_smile", "😄"}, {"face_drink", "😋"},
            {"face_odd", "😖"}, {"face_smile", "😊"}, {"lips", "👄"},
            // house, outdoors, animals
            {"house", "🏡"}, {"school_bus", "🚌"}, {"tree", "🌳"}, {"grass", "🌱"}, {"fire", "🔥"},
            {"chicken", "🐔"}, {"dog", "🐕"}, {"cat", "🐈"}, {"lamp", "💡"}, {"bed", "🛏"}, {"bathtub", "🛁"},
            {"door", "🚪"}, {"wave", "👋"},
            // icons
            {"lock", "🔒"}, {"unlock", "🔓"}, {"coin", "🪙"}, {"trophy", "🏆"}, {"heart", "❤"}, {"home", "🏠"},
            {"settings", "⚙"}, {"sound_on", "🔊"}, {"sound_off", "🔇"}, {"play", "▶"}, {"pause", "⏸"},
            {"next", "⏭"}, {"back", "⬅"}, {"retry", "🔄"}, {"close", "❌"}, {"check", "✅"}, {"clock", "⏰"},
            {"hint", "💡"}, {"gift", "🎁"}, {"video", "🎬"}, {"share", "📤"}, {"like", "👍"}, {"mail", "✉"},
            {"camera", "📷"}, {"party", "🎉"},
        };
        // Drawn at the default size and scale. A new picture needs just a new pair above, with a
        // name not used elsewhere.
        for (auto [name, glyph] : items) picture(name, emoji(glyph));

        // Stars, drawn: a gold filled one and an empty outline one of the same shape.
        Picture full(128, 128), empty(128, 128);
        // Two stars on one centre make a rim: radius 60 in the dark colour, then a smaller one
        // over it. The centre sits at 68 because a star reaches less far down than up: from y = 8
        // to about 116.5, which looks centred in 128.
        full.fill([](float x, float y) { return star(x, y, 64, 68, 60, 0.45f); }, rgb(0xC98A0B));
        full.fill([](float x, float y) { return star(x, y, 64, 68, 52, 0.45f); },
                  [](float, float y) { return mix(rgb(0xFFE57A), rgb(0xFFB300), y / 128); });
        empty.fill([](float x, float y) { return star(x, y, 64, 68, 60, 0.45f); }, rgb(0x9A8FA8));
        empty.fill([](float x, float y) { return star(x, y, 64, 68, 50, 0.45f); }, rgb(0xE9E4F0));
        picture("star", full);
        picture("star_empty", empty);

        // Buttons and panels: rounded, lit from above, with a darker rim and a soft shadow.
        auto button = [&](const std::string& name, int w, int h, int base) {
            // Four layers, back to front: shadow, dark rim, face and gloss. The shadow ends at h -
            // 2 and the rim at h - 7, so 5 pixels of shadow show below.
            Picture p(w, h);
            // For h = 112 the radius is about 47, so the shadow's left corners end near x = 51,
            // within the 52-pixel border that frame records. Other heights need that border
            // checked again.
            float r = h * 0.42f;
            p.fill([&](float x, float y) { return roundRect(x, y, 4, 8, w - 4, h - 2, r); }, Rgba{0, 0, 0, 0.18f});
            p.fill([&](float x, float y) { return roundRect(x, y, 3, 3, w - 3, h - 7, r); }, shade(rgb(base), 0.78f));
            // The radius shrinks by the same 3 pixels as the inset, which keeps the rim evenly
            // wide around the corners.
            p.fill([&](float x, float y) { return roundRect(x, y, 6, 6, w - 6, h - 10, r - 3); },
                   [&](float, float y) { return mix(shade(rgb(base), 1.12f), rgb(base), y / h); });
            p.fill([&](float x, float y) { return roundRect(x, y, 14, 9, w - 14, h * 0.42f, r * 0.6f); },
                   Rgba{1, 1, 1, 0.28f});
            // The rounded ends and the rim stay whole; the flat middle stretches.
            frame(name, p, {52, 52, 52, 52});
        };
        button("ui_button", 320, 112, 0xF79AB0);
        button("ui_button_green", 320, 112, 0x7CCB8E);
        button("ui_button_blue", 320, 112, 0x7DB7F0);
        button("ui_button_yellow", 320, 112, 0xFFD25E);
        auto round = [&](const std::string& name, int base) {
            Picture p(128, 128);
            p.fill([](float x, float y) { return circle(x, y, 64, 67, 60); }, Rgba{0, 0, 0, 0.18f});
            p.fill([](float x, float y) { return circle(x, y, 64, 62, 60); }, shade(rgb(base), 0.78f));
            p.fill([](float x, float y) { return circle(x, y, 64, 62, 55); },
                   [&](float, float y) { return mix(shade(rgb(base), 1.12f), rgb(base), y / 128); });
            // Adding 8 shrinks the circle of radius 30 to one of 22, a soft highlight in the upper
            // half.
            p.fill([](float x, float y) { return circle(x, y, 64, 40, 30) + 8; }, Rgba{1, 1, 1, 0.25f});
            picture(name, p);
        };
        round("ui_round_button", 0xF79AB0);
        round("ui_round_button_green", 0x7CCB8E);
        Picture panel(512, 384);
        // The corners end at most 46 pixels from an edge, inside the border of 48 set below, so
        // stretching does not distort them.
        panel.fill([](float x, float y) { return roundRect(x, y, 6, 12, 506, 382, 36); }, Rgba{0, 0, 0, 0.16f});
        panel.fill([](float x, float y) { return roundRect(x, y, 4, 4, 508, 374, 36); }, rgb(0xE7B9C9));
        panel.fill([](float x, float y) { return roundRect(x, y, 12, 12, 500, 366, 28); },
                   [](float, float y) { return mix(rgb(0xFFFBF7), rgb(0xFFF1EA), y / 384); });
        frame("ui_panel", panel, {48, 48, 48, 48});
        Picture track(256, 40), fillBar(256, 40), handle(64, 64);
        // The bar is 30 pixels high with radius 15, so its ends are half circles. They finish at x
        // = 17, within the 18-pixel side borders; top and bottom borders are 0.
        track.fill([](float x, float y) { return roundRect(x, y, 2, 6, 254, 36, 15); }, rgb(0xD9CCE6));
        track.fill([](float x, float y) { return roundRect(x, y, 4, 6, 252, 16, 8); }, Rgba{0, 0, 0, 0.08f});
        fillBar.fill([](float x, float y) { return roundRect(x, y, 2, 6, 254, 36, 15); },
                     [](float, float y) { return mix(rgb(0x9EE0A9), rgb(0x5DB870), y / 40); });
        handle.fill([](float x, float y) { return circle(x, y, 32, 35, 27); }, Rgba{0, 0, 0, 0.2f});
        handle.fill([](float x, float y) { return circle(x, y, 32, 31, 27); }, rgb(0xB79CCB));
        handle.fill([](float x, float y) { return circle(x, y, 32, 31, 23); },
                    [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xEDE6F3), y / 64); });
        frame("ui_slider_track", track, {18, 0, 18, 0});
        frame("ui_slider_fill", fillBar, {18, 0, 18, 0});
        picture("ui_slider_handle", handle);

        // Level cards: a pastel card per level with a picture of the family's day on it.
        const char* scenes[] = {"🍳", "🚌", "👋", "🏡", "🐔", "🌳", "☕", "🐕", "🔥", "🍲", "👶", "🌱", "🧃",
                                "🍰", "🎵", "🩺", "🍼", "🧻", "✨", "🧸", "🩲", "🍎", "🐈", "🎈", "🧺", "🤰"};
        // Seven colours go round in turn, so levels 1, 8, 15 and 22 share the first.
        const int hues[] = {0xFDEBA2, 0xC3F7A3, 0xA3F0F7, 0xC8B4F9, 0xF9B4D8, 0xFFD3A8, 0xB4E4F9};
        // The count must match the 26 scenes above; a new scene needs both changed.
        for (int i = 0; i < 26; ++i) {
            Picture card(256, 256);
            Rgba base = rgb(hues[i % 7]);
            card.fill([](float x, float y) { return roundRect(x, y, 10, 16, 246, 250, 40); }, Rgba{0, 0, 0, 0.16f});
            card.fill([](float x, float y) { return roundRect(x, y, 8, 8, 248, 242, 40); }, shade(base, 0.82f));
            card.fill([](float x, float y) { return roundRect(x, y, 16, 16, 240, 234, 32); },
                      [&](float, float y) { return mix(shade(base, 1.08f), base, y / 256); });
            card.fill([](float x, float y) { return circle(x, y, 128, 124, 82); }, Rgba{1, 1, 1, 0.55f});
            // The box from 68,64 to 188,184 is centred on 128,124, the middle of the pale disc
            // beneath it.
            card.paste(font.glyph(scenes[i]), 68, 64, 120, 120);
            // File names count from 1, so i = 0 becomes level1.
            picture("level" + std::to_string(i + 1), card, 100);
        }

        // Room backgrounds, 640 x 360: a wall, a floor and the room's furnishings, kept quiet so
        // that the tools in front read clearly.
        auto room = [&](const std::string& name, int wall, int floor, const std::function<void(Picture&)>& extra) {
            // The layers depend on their order: wall, floor, skirting line, then the furnishings
            // from `extra`, which therefore cover the rest.
            Picture p(640, 360);
            // A constant distance of -10 is inside everywhere, so this fills the whole picture.
            // The blend factor passes 1 below y = 250, but the floor is painted over those rows.
            p.fill([](float, float) { return -10.0f; }, [&](float, float y) { return mix(shade(rgb(wall), 1.06f), rgb(wall), y / 250); });
            // Inside where y is above 250, that is, the lower 110 rows.
            p.fill([](float, float y) { return 250 - y; }, [&](float, float y) { return mix(rgb(floor), shade(rgb(floor), 0.8f), (y - 250) / 110); });
            p.fill([](float, float y) { return std::fabs(y - 251) - 2; }, shade(rgb(wall), 0.75f));
            extra(p);
            picture(name, p, 100);
        };
        room("bg_home_room", 0xF6D9C8, 0xC89B74, [&](Picture& p) {
            p.fill([](float x, float y) { return roundRect(x, y, 400, 40, 560, 170, 8); }, rgb(0xFFFFFF));
            p.fill([](float x, float y) { return roundRect(x, y, 410, 50, 550, 160, 4); },
                   [](float, float y) { return mix(rgb(0x9ED8FF), rgb(0xDDF2FF), y / 160); });
            // A vertical window bar 6 pixels wide. Adding 100 outside y = 50..160 pushes those
            // points far outside, which cuts the bar to the pane's height.
            p.fill([](float x, float y) { return std::fabs(x - 480) - 3 + (y < 50 || y > 160 ? 100 : 0); }, rgb(0xFFFFFF));
            p.fill([](float x, float y) { return roundRect(x, y, 60, 180, 300, 280, 14); }, rgb(0xE08A8A));
            p.fill([](float x, float y) { return roundRect(x, y, 70, 150, 290, 200, 14); }, rgb(0xEAA0A0));
        });
        room("bg_kitchen", 0xE3F0DA, 0xBFA27F, [&](Picture& p) {
            // A tiled splashback over a counter of cupboards, and the fridge.
            p.fill([](float x, float y) { return roundRect(x, y, 0, 120, 460, 190, 0); }, rgb(0xF7F5EE));
            p.fill([](float x, float y) {
                // Any distance above 1 means no paint, so the grid stays within the tiled area.
                if (y < 120 || y > 190 || x > 460) return 10.0f;
                // Distance from the middle of a 24-pixel tile, 0 at the centre and 12 at its edge.
                float gx = std::fabs(std::fmod(x, 24.0f) - 12.0f), gy = std::fabs(std::fmod(y - 120, 24.0f) - 12.0f);
                // Distance to the nearest tile edge less 1, so lines are about 2 pixels wide. At x
                // = 24.5, gx is 11.5 and the result -0.5, full coverage; in mid-tile it is near 11
                // and nothing is drawn.
                return std::min(12.0f - gx, 12.0f - gy) - 1.0f;
            }, rgb(0xD5DCCF));
            p.fill([](float x, float y) { return roundRect(x, y, 30, 196, 440, 252, 3); }, rgb(0xF0E2C8));
            p.fill([](float x, float y) { return roundRect(x, y, 24, 186, 446, 198, 3); }, rgb(0x8E8E96));
            for (int i = 0; i < 4; ++i) {
                // Doors start at 40, 140, 240 and 340 and are 90 wide, so the last ends at 430,
                // inside the cupboard's edge at 440.
                float x0 = 40.0f + i * 100;
                p.fill([x0](float x, float y) { return roundRect(x, y, x0, 204, x0 + 90, 246, 4); }, rgb(0xE3D1B0));
                p.fill([x0](float x, float y) { return circle(x, y, x0 + 78, 225, 4); }, rgb(0x6E6E76));
            }
            p.fill([](float x, float y) { return roundRect(x, y, 480, 70, 600, 252, 10); }, rgb(0xE8EEF2));
            p.fill([](float x, float y) { return roundRect(x, y, 480, 136, 600, 139, 0); }, rgb(0xB8C4CC));
            for (float y0 : {95.0f, 160.0f})
                p.fill([y0](float x, float y) { return roundRect(x, y, 584, y0, 590, y0 + 30, 3); }, rgb(0x9AA4AE));
        });
        room("bg_clinic", 0xDDEFF2, 0xB9C6CC, [&](Picture& p) {
            p.fill([](float x, float y) { return roundRect(x, y, 60, 60, 200, 160, 6); }, rgb(0xFFFFFF));
            // The larger of two distances is the overlap of two bands: here 16 wide and 60 high.
            // The next line swaps the sizes, and together they form a cross.
            p.fill([](float x, float y) { return std::max(std::fabs(x - 130) - 8, std::fabs(y - 110) - 30); }, rgb(0xE5484D));
            p.fill([](float x, float y) { return std::max(std::fabs(x - 130) - 30, std::fabs(y - 110) - 8); }, rgb(0xE5484D));
            p.fill([](float x, float y) { return roundRect(x, y, 360, 200, 600, 270, 10); }, rgb(0x8FB8C9));
        });
        room("bg_baby_room", 0xFCE4EC, 0xE8D5B5, [&](Picture& p) {
            for (int i = 0; i < 7; ++i)
                p.fill([i](float x, float y) { return star(x, y, 60.0f + i * 85, 50.0f + (i % 2) * 40, 14, 0.45f); },
                       Rgba{1, 1, 1, 0.7f});
            p.fill([](float x, float y) { return roundRect(x, y, 380, 150, 600, 270, 12); }, rgb(0xFFFFFF));
            for (int i = 0; i < 8; ++i)
                p.fill([i](float x, float y) { return roundRect(x, y, 392.0f + i * 26, 160, 402.0f + i * 26, 262, 4); }, rgb(0xF3C1D3));
        });
        auto backdrop = [&](const std::string& name, int top, int bottom) {
            Picture p(640, 360);
            p.fill([](float, float) { return -10.0f; }, [&](float, float y) { return mix(rgb(top), rgb(bottom), y / 360); });
            // Centre x, centre y and radius of each pale spot, in pixels.
            const float spots[][3] = {{80, 60, 40}, {560, 90, 60}, {140, 300, 50}, {520, 300, 30}, {330, 40, 20}};
            for (const auto& s : spots)
                p.fill([&](float x, float y) { return circle(x, y, s[0], s[1], s[2]); }, Rgba{1, 1, 1, 0.22f});
            picture(name, p, 100);
        };
        backdrop("bg_menu", 0xFDE2E4, 0xFAD2C1);
        backdrop("bg_levels", 0xDCEFFD, 0xE9E3FB);
        backdrop("bg_loading", 0xF3E8FD, 0xFDE8F1);
    }

    void sounds() {
        // Effects.
        Sound button(0.12f);
        // The pitch term is multiplied by t again, so the tone heard moves twice as fast as the
        // formula suggests: it starts at 900 Hz and rises as 900 + 9600 t, to about 2050 Hz at the
        // end.
        button.add(0, 0.12f, [](float t) { return std::sin(2 * kPi * (900 + 600 * t * 8) * t) * env(t, 0.002f, 0.03f, 0.12f); });
        normalise(button, 0.5f);
        sound("ButtonSound", button);

        Sound tick(0.05f);
        // A burst of noise over a 2500 Hz tone; the decay of 8 ms makes it a click.
        tick.add(0, 0.05f, [](float t) { return (noise() * 0.5f + std::sin(2 * kPi * 2500 * t)) * env(t, 0.0005f, 0.008f, 0.05f); });
        normalise(tick, 0.45f);
        sound("TikSound", tick);

        Sound up(1.3f);
        const int arp[] = {72, 76, 79, 84};
        // Notes enter 0.12 s apart and the last is held. Its ring would pass the clip's 1.3 s,
        // where add cuts it and normalise fades the cut.
        for (int i = 0; i < 4; ++i) note(up, i * 0.12f, i == 3 ? 0.7f : 0.12f, arp[i], 0.5f, 0.5f);
        // The low pad enters at 0.36, together with the fourth note.
        soft(up, 0.36f, 0.8f, 60, 0.2f);
        normalise(up, 0.6f);
        sound("LevelUp", up);

        Sound fail(1.2f);
        const int down[] = {67, 64, 60, 55};
        // Falling notes, with the soft tone in place of the plucked one used for success.
        for (int i = 0; i < 4; ++i) soft(fail, i * 0.22f, i == 3 ? 0.5f : 0.2f, down[i], 0.4f);
        normalise(fail, 0.55f);
        sound("LevelFail", fail);

        Sound coin(0.35f);
        note(coin, 0, 0.08f, 83, 0.5f, 0.6f);
        note(coin, 0.07f, 0.25f, 88, 0.5f, 0.6f);
        normalise(coin, 0.5f);
        sound("Coin", coin);

        Sound whoosh(0.4f);
        {
            // Filter memory carried from sample to sample, so it lives outside the lambda.
            float lp = 0;
            whoosh.add(0, 0.4f, [&](float t) {
                // The low-pass factor goes from 0.05 up to 0.35 and back: more high noise passes
                // in the middle, while the same half sine shapes the loudness.
                float k = 0.05f + 0.3f * std::sin(kPi * t / 0.4f);
                lp += k * (noise() - lp);
                return lp * std::sin(kPi * t / 0.4f);
            });
        }
        normalise(whoosh, 0.4f);
        sound("Whoosh", whoosh);

        Sound heart(1.0f);
        // Two thumps 0.22 s apart. The tone falls as 70 - 120 t, so from 70 Hz to about 48 Hz
        // within each.
        for (float at : {0.0f, 0.22f})
            heart.add(at, 0.18f, [](float t) { return std::sin(2 * kPi * (70 - 60 * t) * t) * env(t, 0.005f, 0.05f, 0.18f); });
        normalise(heart, 0.7f);
        sound("HeartBeatSound", heart);

        Sound beep(0.25f);
        beep.add(0, 0.2f, [](float t) { return std::sin(2 * kPi * 1200 * t) * std::clamp((0.2f - t) / 0.02f, 0.0f, 1.0f) * std::min(1.0f, t / 0.005f); });
        normalise(beep, 0.4f);
        sound("UltraSonoSound", beep);

        // Filtered noise. `rate` is the low-pass factor per sample, smaller being duller; `pulse`
        // is a swell in Hz, with 0 for a steady stream.
        auto hiss = [&](const std::string& name, float length, float rate, float pulse) {
            Sound s(length);
            float lp = 0;
            s.add(0, length, [&](float t) {
                lp += rate * (noise() - lp);
                // Swings between 0.2 and 1, so the stream never stops entirely.
                float p = pulse > 0 ? 0.6f + 0.4f * std::sin(2 * kPi * pulse * t) : 1.0f;
                return lp * p * std::min(1.0f, t / 0.05f) * std::clamp((length - t) / 0.1f, 0.0f, 1.0f);
            });
            normalise(s, 0.4f);
            sound(name, s);
        };
        hiss("OxygenSound", 1.6f, 0.35f, 0.8f);
        hiss("TubeSound", 1.0f, 0.15f, 4);
        hiss("PowderSound", 0.5f, 0.5f, 0);

        Sound machine(2.0f);
        machine.add(0, 2.0f, [](float t) {
            // A 110 Hz sawtooth from -1 to 1. The 6 Hz swell in the next line moves the loudness
            // between 0.4 and 1.
            float saw = 2 * (110 * t - std::floor(110 * t + 0.5f));
            return (0.5f * saw + 0.2f * noise()) * (0.7f + 0.3f * std::sin(2 * kPi * 6 * t)) * std::min(1.0f, t / 0.1f) *
                   std::clamp((2.0f - t) / 0.15f, 0.0f, 1.0f);
        });
        normalise(machine, 0.35f);
        sound("MixtureMachineSound", machine);

        Sound pour(1.4f);
        for (int i = 0; i < 26; ++i) {
            // Bubbles get uneven times and pitches from fixed arithmetic, not from noise(), so the
            // pattern is the same each run and the noise sequence is left untouched. For i = 9,
            // 333 % 300 is 33, which gives 533 Hz.
            float at = i * 0.05f + 0.01f * (i % 3), f0 = 500.0f + (i * 37 % 300);
            pour.add(at, 0.08f, [f0](float t) { return std::sin(2 * kPi * (f0 + 3000 * t) * t) * env(t, 0.002f, 0.02f, 0.08f); });
        }
        normalise(pour, 0.35f);
        sound("JuicePourSound", pour);

        auto gulps = [&](const std::string& name, int count, float f0, float gap) {
            // The extra 0.2 s leaves room after the last start: 3 gulps at 0.35 make 1.25 s, and
            // the last one runs from 0.70 to 0.85.
            Sound s(count * gap + 0.2f);
            for (int i = 0; i < count; ++i)
                s.add(i * gap, 0.15f, [f0](float t) { return std::sin(2 * kPi * (f0 + 400 * t) * t) * env(t, 0.01f, 0.04f, 0.15f); });
            normalise(s, 0.45f);
            sound(name, s);
        };
        gulps("JuiceDrinkSound", 3, 180, 0.35f);
        gulps("MilkDrinkSound", 4, 240, 0.3f);
        gulps("MedicinePillSound", 1, 160, 0.3f);

        Sound crunch(0.5f);
        for (int i = 0; i < 3; ++i)
            crunch.add(i * 0.12f, 0.12f, [](float t) { return noise() * env(t, 0.001f, 0.025f, 0.12f); });
        normalise(crunch, 0.45f);
        sound("AppleEatSound", crunch);

        Sound squeak(0.35f);
        squeak.add(0, 0.35f, [](float t) { return std::sin(2 * kPi * (1400 + 700 * std::sin(kPi * t / 0.35f)) * t) * env(t, 0.01f, 0.1f, 0.35f); });
        normalise(squeak, 0.35f);
        sound("BabyMouthPieceSound", squeak);

        Sound belly(0.8f);
        note(belly, 0, 0.6f, 76, 0.5f, 0.1f);
        note(belly, 0.12f, 0.6f, 81, 0.4f, 0.1f);
        normalise(belly, 0.45f);
        sound("TouchOnBellySound", belly);

        // Voices: buzz through vowel formants, with a pitch contour.
        Sound delicious(1.3f);
        // A single hum that rises and falls again; the low formants, 300 and 900 Hz, keep the
        // vowel closed.
        voice(delicious, 0, 1.2f, [](float t) { return 230 + 60 * std::sin(kPi * t / 1.2f) - 40 * t; }, 300, 900, 0.5f);
        normalise(delicious, 0.5f);
        sound("DeliciousVoiceSound", delicious);

        Sound hungry(1.2f);
        // Two syllables with a tenth of a second between them, the second longer and falling
        // further.
        voice(hungry, 0, 0.35f, [](float t) { return 260 - 40 * t; }, 600, 1000, 0.5f, 0.2f);
        voice(hungry, 0.45f, 0.7f, [](float t) { return 240 - 80 * t; }, 700, 1200, 0.5f, 0.2f);
        normalise(hungry, 0.5f);
        sound("SoHungryVoiceSound", hungry);

        auto cry = [&](const std::string& name, float f0, int wails) {
            // Each wail takes 0.9 s: 0.75 of voice and 0.15 of silence.
            Sound s(wails * 0.9f + 0.2f);
            for (int i = 0; i < wails; ++i)
                voice(s, i * 0.9f, 0.75f, [f0](float t) { return f0 + 120 * std::sin(kPi * t / 0.75f) + 15 * std::sin(2 * kPi * 7 * t); },
                      900, 1600, 0.5f, 0.15f);
            normalise(s, 0.5f);
            sound(name, s);
        };
        cry("BabyCry1", 420, 3);
        cry("BabyCry2", 480, 2);
        auto laugh = [&](const std::string& name, float f0, int count, float gap) {
            Sound s(count * gap + 0.2f);
            for (int i = 0; i < count; ++i)
                voice(s, i * gap, gap * 0.6f, [f0, i](float t) { return f0 + 20 * i - 60 * t; }, 800, 1300, 0.5f, 0.3f);
            normalise(s, 0.5f);
            sound(name, s);
        };
        laugh("BabyLaugh1", 420, 5, 0.16f);
        laugh("BabyLaugh2", 460, 4, 0.19f);
        laugh("BabyLaughShort", 440, 2, 0.16f);

        Sound wow(1.4f);
        for (int k = 0; k < 4; ++k)
            voice(wow, 0.03f * k, 1.2f, [k](float t) { return 280 + 40 * k + 160 * std::min(1.0f, t * 2); }, 450, 900 + 50 * k, 0.35f, 0.2f);
        normalise(wow, 0.5f);
        sound("ChildrenWOWSound", wow);

        // Nursery rhymes (traditional tunes, in the public domain) as a music box.
        using M = std::vector<std::pair<int, float>>;
        // MIDI note and length in beats. The three tunes here have 32 beats each, eight bars of
        // four, and so eight bass roots; a changed tune needs its bass list matched again.
        M twinkle = {{60, 1}, {60, 1}, {67, 1}, {67, 1}, {69, 1}, {69, 1}, {67, 2}, {65, 1}, {65, 1}, {64, 1},
                     {64, 1}, {62, 1}, {62, 1}, {60, 2}, {67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1},
                     {62, 2}, {67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1}, {62, 2}};
        sound("Rhyme1", tune(twinkle, {48, 48, 53, 48, 48, 43, 48, 43}, 120, 4));
        M lamb = {{64, 1.5f}, {62, 0.5f}, {60, 1}, {62, 1}, {64, 1}, {64, 1}, {64, 2}, {62, 1}, {62, 1},
                  {62, 2}, {64, 1}, {67, 1}, {67, 2}, {64, 1.5f}, {62, 0.5f}, {60, 1}, {62, 1}, {64, 1},
                  {64, 1}, {64, 1}, {64, 1}, {62, 1}, {62, 1}, {64, 1}, {62, 1}, {60, 4}};
        sound("Rhyme2", tune(lamb, {48, 48, 43, 48, 48, 48, 43, 48}, 132, 4));
        M jacques = {{60, 1}, {62, 1}, {64, 1}, {60, 1}, {60, 1}, {62, 1}, {64, 1}, {60, 1}, {64, 1}, {65, 1},
                     {67, 2}, {64, 1}, {65, 1}, {67, 2}, {67, 0.5f}, {69, 0.5f}, {67, 0.5f}, {65, 0.5f}, {64, 1},
                     {60, 1}, {67, 0.5f}, {69, 0.5f}, {67, 0.5f}, {65, 0.5f}, {64, 1}, {60, 1}, {60, 1}, {55, 1},
                     {60, 2}, {60, 1}, {55, 1}, {60, 2}};
        sound("Rhyme3", tune(jacques, {48, 48, 48, 48, 48, 48, 48, 48}, 120, 4));

        // Music loops: I-V-vi-IV and friends, gentle.
        sound("MenuMusic", loop({{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}},
                                {72, -1, 74, 76, 74, -1, 71, -1, 72, -1, 69, 71, 72, -1, 65, -1}, 96));
        // Sixteen melody beats over four chords, -1 being a rest. At 108 bpm the loop lasts about
        // 8.9 s.
        sound("GameMusic", loop({{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},
                                {76, 74, 72, -1, 72, 74, 76, -1, 77, 76, 74, -1, 71, 72, 74, -1}, 108));
        sound("BackGroundMusic", loop({{53, 57, 60}, {60, 64, 67}, {62, 65, 69}, {55, 59, 62}},
                                      {69, -1, 72, -1, 71, 69, 67, -1, 69, -1, 74, -1, 72, 71, 67, -1}, 84));
    }

    void models() {
        // Stores the finished JSON, so a mesh has to be complete before it is added; later faces
        // would not reach the manifest.
        auto add = [&](const std::string& name, const MeshBuilder& m) { meshes[name] = m.json(); };
        add("Mother", person(1.7f, 0xE86A92, 0x3B3B58, 0xF1C7A5, 0x5A3825, true, true));
        add("Father", person(1.8f, 0x4A7BD0, 0x2F3A4F, 0xE8B896, 0x2B2118, false, false));
        add("Girl", person(1.15f, 0xF2C94C, 0x7A5AA6, 0xF1C7A5, 0x7A4A2A, true, false));
        add("Boy", person(1.2f, 0x55B27A, 0x3C5A8A, 0xD9A47E, 0x2B2118, false, false));
        add("Guest", person(1.65f, 0x9B6AD0, 0x44445A, 0xC98F6B, 0x1E1A16, false, false));
        MeshBuilder baby;
        // Body along z with the head forward at +z; the four limbs below are 0.14 high and centred
        // at 0.07, so they touch the ground.
        baby.ball({0, 0.18f, 0}, glm::vec3(0.16f, 0.14f, 0.22f), col(0xBFE3F5));
        baby.ball({0, 0.3f, 0.2f}, glm::vec3(0.12f), col(0xF1C7A5));
        for (float sx : {-1.0f, 1.0f}) {
            baby.box({sx * 0.1f, 0.07f, -0.12f}, glm::vec3(0.06f, 0.14f, 0.06f), col(0xF1C7A5));
            baby.box({sx * 0.1f, 0.07f, 0.14f}, glm::vec3(0.06f, 0.14f, 0.06f), col(0xF1C7A5));
        }
        add("Baby", baby);
        add("Dog", animal(0.9f, 0.6f, 0xB07A45, 0x9A6535, false));
        add("Cat", animal(0.55f, 0.35f, 0x8E8E99, 0x7C7C88, false));
        add("Chicken", animal(0.4f, 0.4f, 0xF7F3EA, 0xF7F3EA, true));

        MeshBuilder house;
        house.box({0, 1.5f, 0}, {8, 3, 6}, col(0xF3E3C3));
        // Spans y = 3.0 to 4.8, so it starts exactly on the walls' top, and it is wider and deeper
        // than they are to form eaves.
        house.roof({0, 3.9f, 0}, {9, 1.8f, 6.6f}, col(0xC0504D));
        // The wall's face is at z = -3 and this front at -3.035, so the door shows in front of it
        // and the two surfaces do not share a plane. The windows do the same.
        house.box({0, 1.1f, -3.01f}, {1.2f, 2.2f, 0.05f}, col(0x8A5A3C));
        for (float x : {-2.6f, 2.6f}) house.box({x, 1.8f, -3.01f}, {1.4f, 1.1f, 0.05f}, col(0x9ED8FF));
        house.box({2.5f, 4.4f, 1}, {0.6f, 1.4f, 0.6f}, col(0x9A8A80));
        add("House", house);
        MeshBuilder tree;
        tree.frustum({0, 0, 0}, 0.18f, 0.14f, 1.2f, 6, col(0x8A5A3C));
        // The crown starts at 1.0, below the trunk's top at 1.2, and the second cone at 1.9,
        // inside the first, so no gap shows between them.
        tree.frustum({0, 1.0f, 0}, 1.0f, 0.0f, 1.6f, 7, col(0x4E9A4B));
        tree.frustum({0, 1.9f, 0}, 0.75f, 0.0f, 1.3f, 7, col(0x5DB35A));
        add("Tree", tree);
        MeshBuilder bush;
        bush.ball({0, 0.35f, 0}, glm::vec3(0.6f, 0.4f, 0.5f), col(0x5DB35A));
        add("Bush", bush);
        MeshBuilder fence;
        // Posts stand one metre apart from x = -2 to 2; the rails are 4.3 long and reach a little
        // past the outer ones.
        for (int i = 0; i < 5; ++i) fence.box({-2.0f + i, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, col(0xF5F0E6));
        for (float y : {0.35f, 0.75f}) fence.box({0, y, 0}, {4.3f, 0.1f, 0.06f}, col(0xF5F0E6));
        add("Fence", fence);
        MeshBuilder bus;
        bus.box({0, 1.3f, 0}, {2.5f, 2.2f, 8}, col(0xF6C343));
        for (int i = 0; i < 5; ++i)
            for (float x : {-1.26f, 1.26f}) bus.box({x, 1.75f, -2.8f + i * 1.3f}, {0.03f, 0.7f, 1.0f}, col(0x9ED8FF));
        // The windscreen is at +z, so the bus faces the way people and animals do and not the way
        // buildings do.
        bus.box({0, 1.75f, 4.01f}, {2.1f, 0.8f, 0.03f}, col(0x9ED8FF));
        for (float x : {-1.1f, 1.1f})
            for (float z : {-2.6f, 2.6f}) bus.box({x, 0.4f, z}, {0.35f, 0.8f, 0.8f}, col(0x2A2A2A));
        add("SchoolBus", bus);
        MeshBuilder table;
        table.box({0, 0.74f, 0}, {1.6f, 0.06f, 0.9f}, col(0xB07A45));
        for (float x : {-0.72f, 0.72f})
            for (float z : {-0.38f, 0.38f}) table.box({x, 0.36f, z}, {0.07f, 0.72f, 0.07f}, col(0x8A5A3C));
        add("Table", table);
        MeshBuilder chair;
        chair.box({0, 0.45f, 0}, {0.45f, 0.05f, 0.45f}, col(0xB07A45));
        chair.box({0, 0.75f, 0.2f}, {0.45f, 0.55f, 0.05f}, col(0xB07A45));
        for (float x : {-0.2f, 0.2f})
            for (float z : {-0.2f, 0.2f}) chair.box({x, 0.22f, z}, {0.05f, 0.45f, 0.05f}, col(0x8A5A3C));
        add("Chair", chair);
        MeshBuilder sofa;
        sofa.box({0, 0.25f, 0}, {2.0f, 0.5f, 0.9f}, col(0x7DA7D9));
        // The back rest is at +z, which leaves the seat open towards -z like the other furniture.
        sofa.box({0, 0.65f, 0.35f}, {2.0f, 0.6f, 0.2f}, col(0x6A94C6));
        for (float x : {-0.95f, 0.95f}) sofa.box({x, 0.45f, 0}, {0.2f, 0.5f, 0.9f}, col(0x6A94C6));
        add("Sofa", sofa);
        MeshBuilder fire;
        fire.box({0, 0.6f, 0}, {1.6f, 1.2f, 0.6f}, col(0xA7A29C));
        // Reaches to z = -0.35, just proud of the stone front at -0.3, so the dark opening is
        // visible.
        fire.box({0, 0.45f, -0.2f}, {0.9f, 0.7f, 0.3f}, col(0x2A2420));
        fire.frustum({0, 0.12f, -0.25f}, 0.25f, 0.0f, 0.5f, 5, col(0xF28C28));
        fire.frustum({0, 0.12f, -0.28f}, 0.14f, 0.0f, 0.35f, 5, col(0xFFD25E));
        add("Fireplace", fire);
        MeshBuilder mower;
        mower.box({0, 0.25f, 0}, {0.55f, 0.25f, 0.7f}, col(0xD8342C));
        for (float x : {-0.3f, 0.3f})
            for (float z : {-0.25f, 0.25f}) mower.box({x, 0.1f, z}, {0.06f, 0.2f, 0.2f}, col(0x222222));
        mower.box({0, 0.65f, 0.5f}, {0.5f, 0.05f, 0.05f}, col(0x333333));
        for (float x : {-0.24f, 0.24f}) mower.box({x, 0.45f, 0.42f}, {0.04f, 0.45f, 0.04f}, col(0x333333));
        add("LawnMower", mower);
        MeshBuilder coop;
        coop.box({0, 0.6f, 0}, {1.6f, 1.0f, 1.2f}, col(0xC98F5C));
        // The roof spans 1.1 to 1.6 and begins at the box's top; the box itself hangs 0.1 above
        // the ground.
        coop.roof({0, 1.35f, 0}, {1.9f, 0.5f, 1.4f}, col(0x8A5A3C));
        coop.box({0, 0.4f, -0.61f}, {0.4f, 0.5f, 0.03f}, col(0x3A2A20));
        add("ChickenCoop", coop);

        // Inside the house. A white unit box takes its colour from its material (floors, walls).
        MeshBuilder cube;
        // Centred on the origin with sides of 1, so a transform's scale is its size in metres. It
        // does not stand on the ground as the furniture does.
        cube.box({0, 0, 0}, {1, 1, 1}, col(0xFFFFFF));
        add("Cube", cube);
        MeshBuilder door;
        door.box({0, 1.12f, 0}, {1.2f, 2.25f, 0.1f}, col(0xF5F0E6));
        // The layers step towards -z: frame front at -0.05, leaf at -0.07, panels at -0.085, then
        // the handle. Each needs its step to stay visible.
        door.box({0, 1.05f, -0.04f}, {1.0f, 2.1f, 0.06f}, col(0x9A6A45));
        for (float y : {0.55f, 1.5f}) door.box({0, y, -0.075f}, {0.75f, 0.6f, 0.02f}, col(0x8A5A3C));
        door.box({0.38f, 1.0f, -0.1f}, {0.08f, 0.08f, 0.06f}, col(0xE2B73E));
        add("Door", door);
        MeshBuilder window;
        // Centred on the origin, unlike the door, so whoever places it supplies the height above
        // the floor.
        window.box({0, 0, 0}, {1.4f, 1.1f, 0.08f}, col(0xFFFFFF));
        window.box({0, 0, -0.03f}, {1.2f, 0.9f, 0.04f}, col(0x9ED8FF));
        window.box({0, 0, -0.055f}, {0.06f, 0.9f, 0.02f}, col(0xFFFFFF));
        window.box({0, 0, -0.055f}, {1.2f, 0.06f, 0.02f}, col(0xFFFFFF));
        add("Window", window);
        MeshBuilder fridge;
        fridge.box({0, 0.9f, 0}, {0.8f, 1.8f, 0.7f}, col(0xE8EEF2));
        fridge.box({0, 1.25f, -0.355f}, {0.78f, 0.02f, 0.02f}, col(0x9AA4AE));
        for (float y : {1.5f, 0.8f}) fridge.box({0.3f, y, -0.38f}, {0.04f, 0.35f, 0.04f}, col(0x9AA4AE));
        add("Fridge", fridge);
        MeshBuilder counter;
        counter.box({0, 0.43f, 0}, {2.4f, 0.86f, 0.6f}, col(0xF0E2C8));
        counter.box({0, 0.89f, -0.01f}, {2.5f, 0.06f, 0.66f}, col(0x8E8E96));
        // Four fronts 0.54 wide at a spacing of 0.6, so a gap of 0.06 shows between neighbours.
        for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) {
            counter.box({x, 0.43f, -0.305f}, {0.54f, 0.74f, 0.02f}, col(0xE3D1B0));
            counter.box({x + 0.18f, 0.62f, -0.33f}, {0.04f, 0.18f, 0.04f}, col(0x6E6E76));
        }
        counter.box({-0.6f, 0.93f, 0}, {0.7f, 0.03f, 0.45f}, col(0x2A2A2A));  // the hob
        for (float x : {-0.75f, -0.45f}) counter.frustum({x, 0.945f, 0}, 0.1f, 0.1f, 0.01f, 8, col(0x555555));
        counter.box({0.6f, 0.925f, 0}, {0.6f, 0.02f, 0.4f}, col(0xB8C4CC));  // the sink
        add("KitchenCounter", counter);
        MeshBuilder bed;
        bed.box({0, 0.2f, 0}, {1.6f, 0.4f, 2.1f}, col(0x9A6A45));
        bed.box({0, 0.5f, 0}, {1.5f, 0.2f, 2.0f}, col(0xFFFFFF));
        // The blanket covers z = -0.95 to 0.55 and the pillow starts at 0.575, so they do not
        // overlap. The headboard stands at the +z end.
        bed.box({0, 0.62f, -0.2f}, {1.52f, 0.08f, 1.5f}, col(0x7DB7F0));
        bed.box({0, 0.66f, 0.75f}, {1.1f, 0.14f, 0.35f}, col(0xF5F0E6));
        bed.box({0, 0.6f, 1.05f}, {1.6f, 1.2f, 0.08f}, col(0x8A5A3C));
        add("Bed", bed);
        MeshBuilder plant;
        plant.frustum({0, 0, 0}, 0.18f, 0.24f, 0.4f, 8, col(0xC0504D));
        plant.ball({0, 0.75f, 0}, glm::vec3(0.35f, 0.45f, 0.35f), col(0x4E9A4B));
        add("Plant", plant);
        MeshBuilder tv;
        tv.box({0, 0.25f, 0}, {1.8f, 0.5f, 0.45f}, col(0x8A5A3C));
        tv.box({0, 0.85f, 0.05f}, {1.3f, 0.75f, 0.06f}, col(0x2A2A2A));
        // Its front at z = 0.005 stands before the casing's at 0.02, so the screen shows as a
        // separate surface with a dark frame around it.
        tv.box({0, 0.85f, 0.015f}, {1.2f, 0.66f, 0.02f}, col(0x3E5A78));
        add("Tv", tv);

        materials["VertexColour"] = Json{{"color", {1, 1, 1, 1}}};
        const std::pair<const char*, int> flats[] = {{"Grass", 0x7CC36B}, {"Floor", 0xD9B88F}, {"Wall", 0xF6E6D6},
                                                     {"Road", 0x8E8E96}, {"Water", 0x7DB7F0}, {"Sand", 0xF1DDAF},
                                                     {"Tiles", 0xE6E1D8}, {"WallBlue", 0xCFE3F2}, {"Roof", 0xC0504D},
                                                     {"Rug", 0xD97A9A}};
        for (auto [name, hex] : flats) {
            Rgba c = rgb(hex);
            // Materials hold just an opaque colour here, and no file is written for them.
            materials[name] = Json{{"color", {c.r, c.g, c.b, 1}}};
        }
    }

    // Writes the outer two levels by hand and leaves each entry to dump(), which puts it on one
    // line. Names are printed between quotes without escaping, so they must not contain quotes or
    // backslashes. Returns false when the file cannot be opened or written.
    bool manifest() {
        Json doc = Json::object();
        doc["sprites"] = sprites;
        doc["audio"] = audio;
        doc["meshes"] = meshes;
        doc["materials"] = materials;
        std::ofstream out(content / "assets" / "art.json");
        // Meshes on one line each; everything else readable.
        out << "{\n";
        bool firstKind = true;
        for (auto& [kind, entries] : doc.items()) {
            // The comma goes before each kind except the first, so none trails after the last; the
            // entries below use the same scheme.
            out << (firstKind ? "" : ",\n") << "  \"" << kind << "\": {\n";
            firstKind = false;
            bool first = true;
            for (auto& [name, def] : entries.items()) {
                out << (first ? "" : ",\n") << "    \"" << name << "\": " << def.dump();
                first = false;
            }
            out << "\n  }";
        }
        out << "\n}\n";
        return static_cast<bool>(out);
    }
};

}  // namespace

// Exits with 2 for wrong usage, 1 when the font is missing or a write failed, and 0 otherwise. A
// failed write does not stop the run, so one pass reports each file that could not be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ovalune_art CONTENT_DIR   (writes art/, sound/ and assets/art.json there)\n";
        return 2;
    }
    Generator g;
    g.content = argv[1];
    // Checked before anything is written, so a missing font leaves the existing files as they are.
    if (!g.font.ok()) return 1;
    std::error_code ec;
    // Existing folders are fine. Errors are not examined here, because a folder that is missing
    // makes the writes into it fail, and those are counted.
    for (const char* d : {"art", "sound", "assets"}) fs::create_directories(g.content / d, ec);
    g.pictures();
    g.sounds();
    g.models();
    // Comes last, since it writes what the three calls before it collected, and it runs even after
    // failed writes.
    if (!g.manifest()) ++g.failures;
    std::cout << "ovalune_art: " << g.sprites.size() << " pictures, " << g.audio.size() << " sounds, "
              << g.meshes.size() << " meshes, " << g.materials.size() << " materials in " << g.content.string()
              << (g.failures ? " (with failures)" : "") << "\n";
    return g.failures ? 1 : 0;
}
