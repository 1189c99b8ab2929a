// Pictures: drawing, the emoji font, PNG output, and the catalogue of every picture the game uses.
#include "Pictures.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace art {

// ------------------------------------------------------------------ drawing

void Picture::blend(int x, int y, Rgba c, float k) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float a = c.a * std::clamp(k, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = at(x, y);
    float out = a + d.a * (1 - a);
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Picture::fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& paint) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = sdf(fx, fy);
            if (d > 1) continue;
            blend(x, y, paint(fx, fy), 0.5f - d);
        }
}

void Picture::fill(const std::function<float(float, float)>& sdf, Rgba c) {
    fill(sdf, [c](float, float) { return c; });
}

void Picture::paste(const Picture& src, float x0, float y0, float bw, float bh) {
    float s = std::min(bw / src.w, bh / src.h);
    float dw = src.w * s, dh = src.h * s;
    float ox = x0 + (bw - dw) / 2, oy = y0 + (bh - dh) / 2;
    for (int y = static_cast<int>(oy); y < static_cast<int>(std::ceil(oy + dh)); ++y)
        for (int x = static_cast<int>(ox); x < static_cast<int>(std::ceil(ox + dw)); ++x) {
            // Source footprint of this destination pixel, premultiplied average.
            float sx0 = (x - ox) / s, sy0 = (y - oy) / s, sx1 = (x + 1 - ox) / s, sy1 = (y + 1 - oy) / s;
            float r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = std::max(0, static_cast<int>(sy0)); sy < std::min(src.h, static_cast<int>(std::ceil(sy1))); ++sy)
                for (int sx = std::max(0, static_cast<int>(sx0)); sx < std::min(src.w, static_cast<int>(std::ceil(sx1)));
                     ++sx) {
                    float wx = std::min<float>(sx + 1, sx1) - std::max<float>(sx, sx0);
                    float wy = std::min<float>(sy + 1, sy1) - std::max<float>(sy, sy0);
                    float wgt = std::max(0.0f, wx) * std::max(0.0f, wy);
                    const Rgba& c = src.at(sx, sy);
                    r += c.r * c.a * wgt;
                    g += c.g * c.a * wgt;
                    b += c.b * c.a * wgt;
                    a += c.a * wgt;
                    n += wgt;
                }
            if (n <= 0 || a <= 0) continue;
            blend(x, y, {r / a, g / a, b / a, 1}, a / n);
        }
}

namespace {

constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiSize = 109;  // the colour font's one bitmap size

// Signed distances in pixels, negative inside.
float roundRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// A five-pointed star (points up), radius `r`, inner radius ratio `k`.
float star(float x, float y, float cx, float cy, float r, float k) {
    std::vector<glm::vec2> poly;
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + i * kPi / 5;
        float rr = (i % 2) ? r * k : r;
        poly.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
    }
    glm::vec2 p(x, y);
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        glm::vec2 a = poly[j], b = poly[i];
        glm::vec2 e = b - a, v = p - a;
        float t = std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::length(v - e * t));
        if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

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
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(p.w);
    img.height = static_cast<png_uint_32>(p.h);
    img.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_file(&img, file.c_str(), 0, raw.data(), 0, nullptr) != 0;
    if (!ok) std::cerr << "ovalune_art: cannot write " << file << ": " << img.message << "\n";
    png_image_free(&img);
    return ok;
}

}  // namespace

// ------------------------------------------------------------------ the emoji font

EmojiFont::EmojiFont() {
    if (TTF_Init() != 0 || !(font_ = TTF_OpenFont(kEmojiFont, kEmojiSize)))
        std::cerr << "ovalune_art: cannot open " << kEmojiFont << " (" << TTF_GetError()
                  << "); install fonts-noto-color-emoji\n";
}

EmojiFont::~EmojiFont() {
    if (font_) TTF_CloseFont(font_);
    TTF_Quit();
}

Picture EmojiFont::glyph(const std::string& utf8) const {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return Picture(1, 1);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    Picture p(c->w, c->h);
    int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            const std::uint8_t* q = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch + x * 4;
            p.at(x, y) = {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, q[3] / 255.0f};
            if (q[3] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    SDL_FreeSurface(c);
    if (x1 < x0) return p;
    Picture t(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) t.at(x, y) = p.at(x0 + x, y0 + y);
    return t;
}

namespace {

// ------------------------------------------------------------------ recipes

using Recipe = std::function<Picture()>;
using Border = std::array<int, 4>;  // left, bottom, right, top: pixels a sliced image keeps whole

// An emoji on a transparent square of `size` pixels.
Picture emoji(const EmojiFont& font, const std::string& utf8, int size = 128) {
    Picture p(size, size);
    Picture g = font.glyph(utf8);
    float m = size * 0.04f;
    p.paste(g, m, m, size - 2 * m, size - 2 * m);
    return p;
}

// A star with a rim, its core shaded from `top` to `bottom` (one colour when they are the same).
Recipe starShape(int rim, float core, int top, int bottom) {
    return [=] {
        Picture p(128, 128);
        p.fill([](float x, float y) { return star(x, y, 64, 68, 60, 0.45f); }, rgb(rim));
        p.fill([core](float x, float y) { return star(x, y, 64, 68, core, 0.45f); },
               [=](float, float y) { return mix(rgb(top), rgb(bottom), y / 128); });
        return p;
    };
}

// Buttons and panels: rounded, lit from above, with a darker rim and a soft shadow.
Recipe button(int w, int h, int base) {
    return [=] {
        Picture p(w, h);
        float r = h * 0.42f;
        p.fill([&](float x, float y) { return roundRect(x, y, 4, 8, w - 4, h - 2, r); }, Rgba{0, 0, 0, 0.18f});
        p.fill([&](float x, float y) { return roundRect(x, y, 3, 3, w - 3, h - 7, r); }, shade(rgb(base), 0.78f));
        p.fill([&](float x, float y) { return roundRect(x, y, 6, 6, w - 6, h - 10, r - 3); },
               [&](float, float y) { return mix(shade(rgb(base), 1.12f), rgb(base), y / h); });
        p.fill([&](float x, float y) { return roundRect(x, y, 14, 9, w - 14, h * 0.42f, r * 0.6f); },
               Rgba{1, 1, 1, 0.28f});
        return p;
    };
}

Recipe roundButton(int base) {
    return [=] {
        Picture p(128, 128);
        p.fill([](float x, float y) { return circle(x, y, 64, 67, 60); }, Rgba{0, 0, 0, 0.18f});
        p.fill([](float x, float y) { return circle(x, y, 64, 62, 60); }, shade(rgb(base), 0.78f));
        p.fill([](float x, float y) { return circle(x, y, 64, 62, 55); },
               [&](float, float y) { return mix(shade(rgb(base), 1.12f), rgb(base), y / 128); });
        p.fill([](float x, float y) { return circle(x, y, 64, 40, 30) + 8; }, Rgba{1, 1, 1, 0.25f});
        return p;
    };
}

Picture panel() {
    Picture p(512, 384);
    p.fill([](float x, float y) { return roundRect(x, y, 6, 12, 506, 382, 36); }, Rgba{0, 0, 0, 0.16f});
    p.fill([](float x, float y) { return roundRect(x, y, 4, 4, 508, 374, 36); }, rgb(0xE7B9C9));
    p.fill([](float x, float y) { return roundRect(x, y, 12, 12, 500, 366, 28); },
           [](float, float y) { return mix(rgb(0xFFFBF7), rgb(0xFFF1EA), y / 384); });
    return p;
}

Picture sliderTrack() {
    Picture p(256, 40);
    p.fill([](float x, float y) { return roundRect(x, y, 2, 6, 254, 36, 15); }, rgb(0xD9CCE6));
    p.fill([](float x, float y) { return roundRect(x, y, 4, 6, 252, 16, 8); }, Rgba{0, 0, 0, 0.08f});
    return p;
}

Picture sliderFill() {
    Picture p(256, 40);
    p.fill([](float x, float y) { return roundRect(x, y, 2, 6, 254, 36, 15); },
           [](float, float y) { return mix(rgb(0x9EE0A9), rgb(0x5DB870), y / 40); });
    return p;
}

Picture sliderHandle() {
    Picture p(64, 64);
    p.fill([](float x, float y) { return circle(x, y, 32, 35, 27); }, Rgba{0, 0, 0, 0.2f});
    p.fill([](float x, float y) { return circle(x, y, 32, 31, 27); }, rgb(0xB79CCB));
    p.fill([](float x, float y) { return circle(x, y, 32, 31, 23); },
           [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xEDE6F3), y / 64); });
    return p;
}

// A pastel level card with a picture of the family's day on it.
Picture levelCard(const EmojiFont& font, const char* glyph, int hue) {
    Picture card(256, 256);
    Rgba base = rgb(hue);
    card.fill([](float x, float y) { return roundRect(x, y, 10, 16, 246, 250, 40); }, Rgba{0, 0, 0, 0.16f});
    card.fill([](float x, float y) { return roundRect(x, y, 8, 8, 248, 242, 40); }, shade(base, 0.82f));
    card.fill([](float x, float y) { return roundRect(x, y, 16, 16, 240, 234, 32); },
              [&](float, float y) { return mix(shade(base, 1.08f), base, y / 256); });
    card.fill([](float x, float y) { return circle(x, y, 128, 124, 82); }, Rgba{1, 1, 1, 0.55f});
    card.paste(font.glyph(glyph), 68, 64, 120, 120);
    return card;
}

// Room backgrounds, 640 x 360: a wall, a floor and the room's furnishings, kept quiet so that
// the tools in front read clearly.
Recipe room(int wall, int floor, void (*furnish)(Picture&)) {
    return [=] {
        Picture p(640, 360);
        p.fill([](float, float) { return -10.0f; },
               [&](float, float y) { return mix(shade(rgb(wall), 1.06f), rgb(wall), y / 250); });
        p.fill([](float, float y) { return 250 - y; },
               [&](float, float y) { return mix(rgb(floor), shade(rgb(floor), 0.8f), (y - 250) / 110); });
        p.fill([](float, float y) { return std::fabs(y - 251) - 2; }, shade(rgb(wall), 0.75f));
        furnish(p);
        return p;
    };
}

void homeRoom(Picture& p) {
    // A window with its cross, and a sofa.
    p.fill([](float x, float y) { return roundRect(x, y, 400, 40, 560, 170, 8); }, rgb(0xFFFFFF));
    p.fill([](float x, float y) { return roundRect(x, y, 410, 50, 550, 160, 4); },
           [](float, float y) { return mix(rgb(0x9ED8FF), rgb(0xDDF2FF), y / 160); });
    p.fill([](float x, float y) { return std::fabs(x - 480) - 3 + (y < 50 || y > 160 ? 100 : 0); }, rgb(0xFFFFFF));
    p.fill([](float x, float y) { return roundRect(x, y, 60, 180, 300, 280, 14); }, rgb(0xE08A8A));
    p.fill([](float x, float y) { return roundRect(x, y, 70, 150, 290, 200, 14); }, rgb(0xEAA0A0));
}

void kitchen(Picture& p) {
    // A tiled splashback over a counter of cupboards, and the fridge.
    p.fill([](float x, float y) { return roundRect(x, y, 0, 120, 460, 190, 0); }, rgb(0xF7F5EE));
    p.fill(
        [](float x, float y) {
            if (y < 120 || y > 190 || x > 460) return 10.0f;
            float gx = std::fabs(std::fmod(x, 24.0f) - 12.0f), gy = std::fabs(std::fmod(y - 120, 24.0f) - 12.0f);
            return std::min(12.0f - gx, 12.0f - gy) - 1.0f;
        },
        rgb(0xD5DCCF));
    p.fill([](float x, float y) { return roundRect(x, y, 30, 196, 440, 252, 3); }, rgb(0xF0E2C8));
    p.fill([](float x, float y) { return roundRect(x, y, 24, 186, 446, 198, 3); }, rgb(0x8E8E96));
    for (int i = 0; i < 4; ++i) {
        float x0 = 40.0f + i * 100;
        p.fill([x0](float x, float y) { return roundRect(x, y, x0, 204, x0 + 90, 246, 4); }, rgb(0xE3D1B0));
        p.fill([x0](float x, float y) { return circle(x, y, x0 + 78, 225, 4); }, rgb(0x6E6E76));
    }
    p.fill([](float x, float y) { return roundRect(x, y, 480, 70, 600, 252, 10); }, rgb(0xE8EEF2));
    p.fill([](float x, float y) { return roundRect(x, y, 480, 136, 600, 139, 0); }, rgb(0xB8C4CC));
    for (float y0 : {95.0f, 160.0f})
        p.fill([y0](float x, float y) { return roundRect(x, y, 584, y0, 590, y0 + 30, 3); }, rgb(0x9AA4AE));
}

void clinic(Picture& p) {
    // A red cross on a white sign, and the examination couch.
    p.fill([](float x, float y) { return roundRect(x, y, 60, 60, 200, 160, 6); }, rgb(0xFFFFFF));
    p.fill([](float x, float y) { return std::max(std::fabs(x - 130) - 8, std::fabs(y - 110) - 30); }, rgb(0xE5484D));
    p.fill([](float x, float y) { return std::max(std::fabs(x - 130) - 30, std::fabs(y - 110) - 8); }, rgb(0xE5484D));
    p.fill([](float x, float y) { return roundRect(x, y, 360, 200, 600, 270, 10); }, rgb(0x8FB8C9));
}

void babyRoom(Picture& p) {
    // Stars on the wall, and the cot.
    for (int i = 0; i < 7; ++i)
        p.fill([i](float x, float y) { return star(x, y, 60.0f + i * 85, 50.0f + (i % 2) * 40, 14, 0.45f); },
               Rgba{1, 1, 1, 0.7f});
    p.fill([](float x, float y) { return roundRect(x, y, 380, 150, 600, 270, 12); }, rgb(0xFFFFFF));
    for (int i = 0; i < 8; ++i)
        p.fill([i](float x, float y) { return roundRect(x, y, 392.0f + i * 26, 160, 402.0f + i * 26, 262, 4); },
               rgb(0xF3C1D3));
}

// The menus' backgrounds: a soft gradient with pale spots.
Recipe backdrop(int top, int bottom) {
    return [=] {
        Picture p(640, 360);
        p.fill([](float, float) { return -10.0f; }, [&](float, float y) { return mix(rgb(top), rgb(bottom), y / 360); });
        const float spots[][3] = {{80, 60, 40}, {560, 90, 60}, {140, 300, 50}, {520, 300, 30}, {330, 40, 20}};
        for (const auto& s : spots)
            p.fill([&](float x, float y) { return circle(x, y, s[0], s[1], s[2]); }, Rgba{1, 1, 1, 0.22f});
        return p;
    };
}

// ------------------------------------------------------------------ the catalogue

// Care room tools, food, people and icons: colour emoji, 128 x 128 (1.28 units at 100 per unit).
struct EmojiPicture {
    const char* name;
    const char* glyph;
};
const EmojiPicture kEmoji[] = {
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

// Drawn pictures. A picture with a border is a frame that sliced images stretch: the rounded
// ends and the rim stay whole, the flat middle stretches.
struct DrawnPicture {
    const char* name;
    Recipe draw;
    std::optional<Border> border = std::nullopt;
};

// Stars, buttons, the panel and the slider's parts.
const DrawnPicture kInterface[] = {
    {"star", starShape(0xC98A0B, 52, 0xFFE57A, 0xFFB300)},
    {"star_empty", starShape(0x9A8FA8, 50, 0xE9E4F0, 0xE9E4F0)},
    {"ui_button", button(320, 112, 0xF79AB0), Border{52, 52, 52, 52}},
    {"ui_button_green", button(320, 112, 0x7CCB8E), Border{52, 52, 52, 52}},
    {"ui_button_blue", button(320, 112, 0x7DB7F0), Border{52, 52, 52, 52}},
    {"ui_button_yellow", button(320, 112, 0xFFD25E), Border{52, 52, 52, 52}},
    {"ui_round_button", roundButton(0xF79AB0)},
    {"ui_round_button_green", roundButton(0x7CCB8E)},
    {"ui_panel", panel, Border{48, 48, 48, 48}},
    {"ui_slider_track", sliderTrack, Border{18, 0, 18, 0}},
    {"ui_slider_fill", sliderFill, Border{18, 0, 18, 0}},
    {"ui_slider_handle", sliderHandle},
};

// The level cards "level1", "level2", ...: one scene each, on pastel hues taken in turn.
const char* const kLevelScenes[] = {"🍳", "🚌", "👋", "🏡", "🐔", "🌳", "☕", "🐕", "🔥", "🍲", "👶", "🌱", "🧃",
                                    "🍰", "🎵", "🩺", "🍼", "🧻", "✨", "🧸", "🩲", "🍎", "🐈", "🎈", "🧺", "🤰"};
const int kLevelHues[] = {0xFDEBA2, 0xC3F7A3, 0xA3F0F7, 0xC8B4F9, 0xF9B4D8, 0xFFD3A8, 0xB4E4F9};

const DrawnPicture kBackgrounds[] = {
    {"bg_home_room", room(0xF6D9C8, 0xC89B74, homeRoom)},
    {"bg_kitchen", room(0xE3F0DA, 0xBFA27F, kitchen)},
    {"bg_clinic", room(0xDDEFF2, 0xB9C6CC, clinic)},
    {"bg_baby_room", room(0xFCE4EC, 0xE8D5B5, babyRoom)},
    {"bg_menu", backdrop(0xFDE2E4, 0xFAD2C1)},
    {"bg_levels", backdrop(0xDCEFFD, 0xE9E3FB)},
    {"bg_loading", backdrop(0xF3E8FD, 0xFDE8F1)},
};

void save(Output& out, const std::string& name, const Picture& p, const std::optional<Border>& border = std::nullopt) {
    fs::path rel = fs::path("art") / (name + ".png");
    if (!writePng(out.content / rel, p)) ++out.failures;
    const float pixelsPerUnit = 100;
    out.sprites[name] = Json{{"texture", rel.string()}, {"pixelsPerUnit", pixelsPerUnit}};
    if (border) out.sprites[name]["border"] = *border;
}

}  // namespace

void makePictures(Output& out, const EmojiFont& font) {
    for (const EmojiPicture& e : kEmoji) save(out, e.name, emoji(font, e.glyph));
    for (const DrawnPicture& d : kInterface) save(out, d.name, d.draw(), d.border);
    const std::size_t hues = std::size(kLevelHues);
    for (std::size_t i = 0; i < std::size(kLevelScenes); ++i)
        save(out, "level" + std::to_string(i + 1), levelCard(font, kLevelScenes[i], kLevelHues[i % hues]));
    for (const DrawnPicture& d : kBackgrounds) save(out, d.name, d.draw(), d.border);
}

}  // namespace art
