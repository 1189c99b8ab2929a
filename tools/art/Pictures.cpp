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

// A closed polygon, its points in either winding order.
float polygon(float x, float y, const std::vector<glm::vec2>& poly) {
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

// A five-pointed star (points up), radius `r`, inner radius ratio `k`.
float star(float x, float y, float cx, float cy, float r, float k) {
    std::vector<glm::vec2> poly;
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + i * kPi / 5;
        float rr = (i % 2) ? r * k : r;
        poly.push_back({cx + rr * std::cos(ang), cy + rr * std::sin(ang)});
    }
    return polygon(x, y, poly);
}

// A segment from (ax, ay) to (bx, by) with round ends, `r` pixels thick on each side.
float segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    glm::vec2 v(x - ax, y - ay), e(bx - ax, by - ay);
    float t = std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f);
    return glm::length(v - e * t) - r;
}

// An ellipse; the distance is its implicit function over that function's slope, which is close
// to the true distance near the edge, thin outlines of flat ellipses included.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float u = (x - cx) / rx, v = (y - cy) / ry, g = std::hypot(u, v);
    float slope = std::hypot(u / rx, v / ry);
    if (slope < 1e-6f) return -std::min(rx, ry);
    return (g - 1) * g / slope;
}

// The region between two curves y = top(u) and y = bottom(u) over u = (x - cx) / halfWidth in
// -1..1; each edge's distance is divided by its slope so that steep edges stay smooth.
template <class Top, class Bottom>
float between(float x, float y, float cx, float halfWidth, Top top, Bottom bottom) {
    float u = std::clamp((x - cx) / halfWidth, -1.0f, 1.0f), du = 1 / halfWidth;
    auto edge = [&](auto f, float sign) {
        float slope = (f(std::min(u + du, 1.0f)) - f(std::max(u - du, -1.0f))) / 2;
        return sign * (f(u) - y) / std::sqrt(1 + slope * slope);
    };
    return std::max({edge(top, 1), edge(bottom, -1), std::fabs(x - cx) - halfWidth});
}

// A stroke `r` pixels thick on each side along y = f(u), u = (x - cx) / halfWidth in -1..1, with
// round ends.
template <class Line>
float stroke(float x, float y, float cx, float halfWidth, Line f, float r) {
    float u = (x - cx) / halfWidth;
    if (std::fabs(u) > 1) {
        float end = u > 0 ? 1.0f : -1.0f;
        return std::hypot(x - (cx + end * halfWidth), y - f(end)) - r;
    }
    float du = 1 / halfWidth;
    float slope = (f(std::min(u + du, 1.0f)) - f(std::max(u - du, -1.0f))) / 2;
    return std::fabs(y - f(u)) / std::sqrt(1 + slope * slope) - r;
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

// ------------------------------------------------------------------ the home room

// Colours the home room's drawn things share.
constexpr int kPlayerBody = 0xC8B3E2, kPlayerRim = 0x9A82B8, kSymbol = 0x5B4A6E, kLipRose = 0xE0607A;

// A soft drop shadow, then a rim in a darker shade, then the face lit from above: the look of
// the game's buttons, for any shape given as a distance function of (x, y, inset).
// The light runs from the shape's top y0 to its bottom y1.
template <class Shape>
void softShape(Picture& p, Shape shape, int base, float y0, float y1, float shadowDrop = 4) {
    p.fill([&](float x, float y) { return shape(x, y - shadowDrop, 0.0f); }, Rgba{0, 0, 0, 0.18f});
    p.fill([&](float x, float y) { return shape(x, y, 0.0f); }, shade(rgb(base), 0.78f));
    p.fill([&](float x, float y) { return shape(x, y, 3.0f); },
           [&](float, float y) { return mix(shade(rgb(base), 1.12f), rgb(base), (y - y0) / (y1 - y0)); });
}

// The jar of the mixture machine and its lid share these columns: jar walls x 64..192, its
// inside (where the juice shows) x 70..186, y 42..166.
constexpr float kJarLeft = 64, kJarRight = 192, kJarTop = 36, kJarBottom = 172;

Picture mixtureMachine() {
    Picture p(256, 256);
    p.fill([](float x, float y) { return ellipse(x, y, 128, 246, 86, 7); }, Rgba{0, 0, 0, 0.18f});
    // The base with its collar and the start button.
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 50 + in, 180 + in, 206 - in, 244 - in, 20 - in);
        },
        0xF79AB0, 180, 244);
    p.fill([](float x, float y) { return roundRect(x, y, 58, 186, 198, 200, 7); }, Rgba{1, 1, 1, 0.25f});
    p.fill([](float x, float y) { return roundRect(x, y, 62, 164, 194, 186, 6); }, rgb(0x9AA4AE));
    p.fill([](float x, float y) { return roundRect(x, y, 64, 166, 192, 182, 5); },
           [](float, float y) { return mix(rgb(0xE2E7EC), rgb(0xB8C0CA), (y - 166) / 16); });
    p.fill([](float x, float y) { return circle(x, y, 128, 217, 17); }, rgb(0x4E9A5F));
    p.fill([](float x, float y) { return circle(x, y, 128, 215, 14); },
           [](float, float y) { return mix(rgb(0xA8E4B4), rgb(0x6DBF80), (y - 201) / 28); });
    p.fill([](float x, float y) { return ellipse(x, y, 124, 209, 6, 3.5f); }, Rgba{1, 1, 1, 0.55f});
    for (float cx : {88.0f, 168.0f})
        p.fill([cx](float x, float y) { return circle(x, y, cx, 216, 4); }, rgb(0xC96F86));
    // The clear jar: a faint tint, a handle, the blades at the bottom, light walls with a
    // darker line outside, a highlight and measuring marks.
    auto jar = [](float x, float y) { return roundRect(x, y, kJarLeft, kJarTop, kJarRight, kJarBottom, 12); };
    p.fill(jar, Rgba{0.86f, 0.95f, 1, 0.30f});
    p.fill([](float x,
              float y) { return std::max(std::fabs(roundRect(x, y, 176, 62, 226, 142, 18)) - 5, 186 - x); },
           Rgba{0.55f, 0.70f, 0.80f, 0.85f});
    p.fill([](float x,
              float y) { return std::max(std::fabs(roundRect(x, y, 176, 62, 226, 142, 18)) - 3, 188 - x); },
           Rgba{0.90f, 0.96f, 1, 0.9f});
    p.fill([](float x, float y) { return segment(x, y, 104, 156, 152, 164, 3.5f); }, rgb(0x9AA4AE));
    p.fill([](float x, float y) { return segment(x, y, 104, 164, 152, 156, 3.5f); }, rgb(0xB8C0CA));
    p.fill([](float x, float y) { return circle(x, y, 128, 160, 6); }, rgb(0x7D8791));
    p.fill([&](float x, float y) { return std::fabs(jar(x, y) + 3) - 3.5f; },
           Rgba{0.55f, 0.70f, 0.80f, 0.9f});
    p.fill([&](float x, float y) { return std::fabs(jar(x, y) + 3) - 2; }, Rgba{0.92f, 0.97f, 1, 0.95f});
    p.fill([](float x, float y) { return roundRect(x, y, 78, 52, 88, 150, 5); }, Rgba{1, 1, 1, 0.5f});
    for (float my : {74.0f, 98.0f, 122.0f})
        p.fill([my](float x, float y) { return segment(x, y, 168, my, 178, my, 1.5f); },
               Rgba{0.55f, 0.70f, 0.80f, 0.7f});
    return p;
}

// The lid covers the jar's columns exactly; its bottom edge (y 60) sits on the jar's rim.
Picture machineLid() {
    Picture p(256, 64);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 116 + in, 10 + in, 140 - in, 34 - in, 7 - in);
        },
        0xF79AB0, 10, 34, 2);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, kJarLeft + in, 28 + in, kJarRight - in, 60 - in, 10 - in);
        },
        0xF79AB0, 28, 60, 2);
    p.fill([](float x, float y) { return roundRect(x, y, 76, 34, 180, 40, 3); }, Rgba{1, 1, 1, 0.3f});
    return p;
}

// Juice filling the whole picture, a lighter surface at the top; scaled in y to any level.
Picture juiceFill() {
    Picture p(128, 128);
    p.fill([](float, float) { return -10.0f; },
           [](float, float y) { return mix(rgb(0xFFA62B, 0.95f), rgb(0xF57C00, 0.95f), y / 128); });
    p.fill([](float, float y) { return y - 12; },
           [](float, float y) { return mix(rgb(0xFFE0A3), rgb(0xFFC25C), y / 12); });
    p.fill([](float x, float y) { return ellipse(x, y, 30, 50, 7, 24); }, Rgba{1, 1, 1, 0.18f});
    return p;
}

// A straight tumbler: inside x 32..96, y 18..114, so juice_fill at scale (0.5, 0.75) centred
// on (64, 66) fills it.
Picture glassEmpty() {
    Picture p(128, 128);
    p.fill([](float x, float y) { return ellipse(x, y, 64, 123, 42, 4); }, Rgba{0, 0, 0, 0.15f});
    // Walls and a thick base; the top is open, with the rim seen as a flat ellipse.
    auto outer = [](float x, float y) { return roundRect(x, y, 26, 0, 102, 122, 9); };
    auto inside = [](float x, float y) { return std::max(roundRect(x, y, 32, -20, 96, 114, 5), 18 - y); };
    auto walls = [=](float x, float y) { return std::max({outer(x, y), -inside(x, y), 18 - y}); };
    p.fill(inside, Rgba{0.86f, 0.95f, 1, 0.25f});
    p.fill([](float x, float y) { return ellipse(x, y, 64, 18, 35, 5); }, Rgba{0.86f, 0.95f, 1, 0.35f});
    p.fill(walls, Rgba{0.55f, 0.70f, 0.80f, 0.9f});
    p.fill([=](float x, float y) { return walls(x, y) + 1.5f; }, Rgba{0.90f, 0.96f, 1, 0.95f});
    p.fill([](float x, float y) { return std::fabs(ellipse(x, y, 64, 18, 36.5f, 5.5f)) - 2.2f; },
           Rgba{0.55f, 0.70f, 0.80f, 0.9f});
    p.fill([](float x, float y) { return std::fabs(ellipse(x, y, 64, 18, 36.5f, 5.5f)) - 1; },
           Rgba{0.92f, 0.97f, 1, 1});
    p.fill([](float x, float y) { return roundRect(x, y, 38, 28, 45, 104, 3.5f); }, Rgba{1, 1, 1, 0.55f});
    p.fill([](float x, float y) { return roundRect(x, y, 86, 34, 90, 64, 2); }, Rgba{1, 1, 1, 0.4f});
    p.fill([](float x, float y) { return roundRect(x, y, 36, 116, 92, 119, 1.5f); }, Rgba{1, 1, 1, 0.5f});
    return p;
}

// A music note (head and stem) for the player's screen.
void note(Picture& p, float cx, float cy, float s, Rgba c) {
    p.fill([=](float x, float y) { return ellipse(x, y, cx - 4 * s, cy + 8 * s, 6 * s, 4.5f * s); }, c);
    p.fill([=](float x,
               float y) { return roundRect(x, y, cx + 0.5f * s, cy - 12 * s, cx + 2.5f * s, cy + 8 * s, s); },
           c);
    p.fill(
        [=](float x, float y) {
            return segment(x, y, cx + 1.5f * s, cy - 11 * s, cx + 8 * s, cy - 5 * s, 1.5f * s);
        },
        c);
}

// The pocket player on the table: a screen and a click wheel.
Picture musicPlayer() {
    Picture p(128, 128);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 36 + in, 8 + in, 92 - in, 118 - in, 12 - in);
        },
        kPlayerBody, 8, 118);
    p.fill([](float x, float y) { return roundRect(x, y, 43, 16, 85, 56, 5); }, rgb(0x4F4266));
    p.fill([](float x, float y) { return roundRect(x, y, 45, 18, 83, 54, 4); },
           [](float, float y) { return mix(rgb(0xDDF2FF), rgb(0xAED8F5), (y - 18) / 36); });
    note(p, 66, 36, 0.9f, rgb(kSymbol));
    p.fill([](float x, float y) { return circle(x, y, 64, 86, 21); }, rgb(kPlayerRim));
    p.fill([](float x, float y) { return circle(x, y, 64, 86, 19); },
           [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xE6DFF0), (y - 67) / 38); });
    p.fill([](float x, float y) { return circle(x, y, 64, 86, 7); }, rgb(kPlayerRim));
    p.fill([](float x, float y) { return circle(x, y, 64, 86, 5.5f); }, rgb(0xF4F0F8));
    return p;
}

// The opened player. Its screen (x 112..400, y 40..216) takes the rhyme's picture and the
// progress bar; the wheel around (256, 366), radius 130, takes the buttons: stop in the
// middle, the others 84 pixels out from it.
Picture playerPanel() {
    Picture p(512, 512);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 80 + in, 6 + in, 432 - in, 504 - in, 56 - in);
        },
        kPlayerBody, 6, 504, 6);
    p.fill([](float x, float y) { return roundRect(x, y, 104, 32, 408, 224, 18); }, rgb(0x4F4266));
    p.fill([](float x, float y) { return roundRect(x, y, 112, 40, 400, 216, 12); },
           [](float, float y) { return mix(rgb(0xE9F6FF), rgb(0xB9DEF7), (y - 40) / 176); });
    p.fill([](float x, float y) { return roundRect(x, y, 124, 48, 388, 70, 9) + 2; }, Rgba{1, 1, 1, 0.35f});
    p.fill([](float x, float y) { return circle(x, y, 256, 370, 130); }, Rgba{0, 0, 0, 0.12f});
    p.fill([](float x, float y) { return circle(x, y, 256, 366, 130); }, rgb(kPlayerRim));
    p.fill([](float x, float y) { return circle(x, y, 256, 366, 126); },
           [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xE6DFF0), (y - 240) / 252); });
    p.fill([](float x, float y) { return circle(x, y, 256, 366, 48); }, shade(rgb(0xE6DFF0), 0.92f));
    return p;
}

// The player's round buttons, 96 x 96, each with its symbol.
Recipe playerButton(int base, Rgba ink, float (*symbol)(float, float)) {
    return [=] {
        Picture p(96, 96);
        softShape(
            p, [](float x, float y, float in) { return circle(x, y, 48, 46, 42 - in); }, base, 4, 88);
        p.fill([](float x, float y) { return circle(x, y, 48, 30, 22) + 6; }, Rgba{1, 1, 1, 0.3f});
        p.fill(symbol, ink);
        return p;
    };
}

float nextSymbol(float x, float y) {
    auto tri = [&](float x0) { return polygon(x, y, {{x0, 33}, {x0 + 16, 46}, {x0, 59}}) - 1.5f; };
    return std::min({tri(29), tri(45), roundRect(x, y, 62, 33, 68, 59, 2)});
}
float backSymbol(float x, float y) {
    return nextSymbol(96 - x, y);
}
float plusSymbol(float x, float y) {
    return std::min(roundRect(x, y, 33, 42, 63, 50, 3), roundRect(x, y, 44, 31, 52, 61, 3));
}
float minusSymbol(float x, float y) {
    return roundRect(x, y, 33, 42, 63, 50, 3);
}
float stopSymbol(float x, float y) {
    return roundRect(x, y, 35, 33, 61, 59, 4);
}

// Laid over a pressed button: the face brightened and a glowing ring at its edge.
Picture playerPressed() {
    Picture p(96, 96);
    p.fill([](float x, float y) { return circle(x, y, 48, 46, 40); }, Rgba{1, 1, 1, 0.3f});
    p.fill([](float, float) { return -10.0f; },
           [](float x, float y) {
               float d = std::fabs(std::hypot(x - 48, y - 46) - 41);
               return Rgba{1, 1, 0.9f, 0.95f * std::pow(std::max(0.0f, 1 - d / 6), 1.5f)};
           });
    return p;
}

Picture volumeBar() {
    Picture p(32, 96);
    p.fill([](float x, float y) { return roundRect(x, y, 4, 6, 28, 94, 8); }, Rgba{0, 0, 0, 0.15f});
    p.fill([](float x, float y) { return roundRect(x, y, 4, 2, 28, 90, 8); }, rgb(0x4E9A5F));
    p.fill([](float x, float y) { return roundRect(x, y, 6, 4, 26, 88, 6); },
           [](float, float y) { return mix(rgb(0xA8E4B4), rgb(0x5DB870), y / 96); });
    p.fill([](float x, float y) { return roundRect(x, y, 9, 8, 14, 80, 2.5f); }, Rgba{1, 1, 1, 0.35f});
    return p;
}

Picture progressTrack() {
    Picture p(256, 32);
    p.fill([](float x, float y) { return roundRect(x, y, 2, 4, 254, 30, 13); }, rgb(0xD9CCE6));
    p.fill([](float x, float y) { return roundRect(x, y, 4, 4, 252, 12, 6); }, Rgba{0, 0, 0, 0.08f});
    return p;
}

Picture progressFill() {
    Picture p(256, 32);
    p.fill([](float x, float y) { return roundRect(x, y, 2, 4, 254, 30, 13); },
           [](float, float y) { return mix(rgb(0xFFB3C4), rgb(0xF07C98), (y - 4) / 26); });
    p.fill([](float x, float y) { return roundRect(x, y, 10, 8, 246, 13, 2.5f); }, Rgba{1, 1, 1, 0.35f});
    return p;
}

Picture glow() {
    Picture p(128, 128);
    p.fill([](float, float) { return -10.0f; },
           [](float x, float y) {
               float t = std::min(1.0f, std::hypot(x - 64, y - 64) / 63);
               Rgba c = mix(rgb(0xFFF59D), rgb(0xFFC928), t);
               c.a = 0.95f * std::pow(1 - t * t, 1.3f);
               return c;
           });
    return p;
}

Recipe plain(int hex) {
    return [=] {
        Picture p(32, 32);
        p.fill([](float, float) { return -10.0f; }, rgb(hex));
        return p;
    };
}

// Closed eyes for the round faces: lids in the faces' yellow cover the open eyes (centred on
// x 44 and 84, y 32 here: the faces' eye line is at y 51, so this picture's top goes at y 19
// of a face), with a dark arc and lashes on each.
Picture closedEyes() {
    Picture p(128, 64);
    const Rgba ink = rgb(0x422B0D);
    for (float cx : {44.0f, 84.0f}) {
        // The lid fades out at its edge so that it melts into the face.
        p.fill([cx](float x, float y) { return ellipse(x, y, cx, 36, 21, 18); },
               [cx](float x, float y) {
                   Rgba c = mix(rgb(0xFCD930), rgb(0xFAD02D), (y - 18) / 32);
                   c.a = std::clamp(-ellipse(x, y, cx, 36, 21, 18) / 5, 0.0f, 1.0f);
                   return c;
               });
        p.fill(
            [cx](float x, float y) {
                float d = std::fabs(std::hypot(x - cx, y - 20) - 16) - 2.2f;
                return std::max(d, 28 - y);
            },
            ink);
        float side = cx < 64 ? -1.0f : 1.0f;
        for (float a : {0.45f, 0.95f})
            p.fill(
                [=](float x, float y) {
                    float ax = cx + side * 16 * std::sin(a), ay = 20 + 16 * std::cos(a);
                    return segment(x, y, ax, ay, ax + side * 5 * std::sin(a + 0.3f),
                                   ay + 5 * std::cos(a + 0.3f), 1.6f);
                },
                ink);
    }
    return p;
}

// Lips, 128 x 64: an upper and a lower lip around a mouth line, or an open mouth.
template <class Line>
void closedLips(Picture& p, Line line, float halfWidth, float upper, float lower) {
    auto up = [=](float u) {
        return line(u) - upper * std::pow(1 - u * u, 0.7f) + 3 * std::exp(-u * u / 0.02f);
    };
    auto down = [=](float u) { return line(u) + lower * std::pow(1 - u * u, 0.6f); };
    p.fill([=](float x, float y) { return between(x, y, 64, halfWidth, up, down) - 1; },
           shade(rgb(kLipRose), 0.8f));
    p.fill([=](float x, float y) { return between(x, y, 64, halfWidth - 2, up, line); },
           shade(rgb(kLipRose), 0.95f));
    p.fill([=](float x, float y) { return between(x, y, 64, halfWidth - 2, line, down); }, rgb(0xEE7F96));
    p.fill([=](float x,
               float y) { return ellipse(x, y, 70, line(0.1f) + lower * 0.45f, halfWidth * 0.3f, 2.5f); },
           Rgba{1, 1, 1, 0.4f});
    p.fill(
        [=](float x, float y) {
            float u = std::clamp((x - 64) / halfWidth, -1.0f, 1.0f);
            return std::max(std::fabs(y - line(u)) - 1.2f, std::fabs(x - 64) - halfWidth + 1);
        },
        rgb(0x9E2F45));
}

Picture lipsNormal() {
    Picture p(128, 64);
    closedLips(
        p, [](float u) { return 32 + 2 * (1 - u * u); }, 40, 13, 14);
    return p;
}

Picture lipsSmile() {
    Picture p(128, 64);
    closedLips(
        p, [](float u) { return 24 + 12 * (1 - u * u); }, 46, 10, 12);
    return p;
}

Picture lipsBigSmile() {
    Picture p(128, 64);
    auto top = [](float u) { return 12 + 4 * u * u; };
    auto bottom = [](float u) { return 14 + 44 * std::pow(1 - u * u, 0.8f); };
    auto mouth = [=](float x, float y) { return between(x, y, 64, 50, top, bottom); };
    auto opening = [=](float x, float y) {
        return between(
            x, y, 64, 42, [=](float u) { return top(u) + 5; }, [=](float u) { return bottom(u) - 7; });
    };
    p.fill(mouth, shade(rgb(kLipRose), 0.8f));
    p.fill([=](float x, float y) { return mouth(x, y) + 2; }, rgb(kLipRose));
    p.fill(opening, rgb(0x7A1F2E));
    p.fill([=](float x, float y) { return std::max(opening(x, y), y - 26); }, rgb(0xFFFFFF));
    p.fill([=](float x, float y) { return std::max(opening(x, y), ellipse(x, y, 64, 52, 24, 12)); },
           rgb(0xF27A8E));
    return p;
}

Picture lipsDrink() {
    Picture p(128, 64);
    // Pursed as if round a straw: two small bumps above, a round lower lip, the opening between.
    auto pucker = [](float x, float y) {
        return std::min(
            {ellipse(x, y, 54, 28, 15, 9), ellipse(x, y, 74, 28, 15, 9), ellipse(x, y, 64, 38, 24, 12)});
    };
    p.fill([=](float x, float y) { return pucker(x, y) - 1.5f; }, shade(rgb(kLipRose), 0.8f));
    p.fill([=](float x, float y) { return std::max(pucker(x, y), y - 33); }, shade(rgb(kLipRose), 0.95f));
    p.fill([=](float x, float y) { return std::max(pucker(x, y), 33 - y); }, rgb(0xEE7F96));
    p.fill([](float x, float y) { return ellipse(x, y, 64, 33, 7, 3.5f); }, rgb(0x7A1F2E));
    p.fill([](float x, float y) { return ellipse(x, y, 58, 42, 7, 2); }, Rgba{1, 1, 1, 0.45f});
    return p;
}

Picture lipsOdd() {
    Picture p(128, 64);
    // A wavy, drooping mouth pressed shut.
    auto wave = [](float u) { return 32 + 4 * std::sin(u * kPi * 2.5f) + 8 * u * u; };
    p.fill([=](float x, float y) { return stroke(x, y, 64, 42, wave, 7.5f); }, shade(rgb(kLipRose), 0.8f));
    p.fill([=](float x, float y) { return stroke(x, y, 64, 42, wave, 6); }, rgb(0xEE7F96));
    p.fill([=](float x, float y) { return stroke(x, y, 64, 42, wave, 1.2f); }, rgb(0x9E2F45));
    return p;
}

// A small drawing of what a hint points at, when no emoji shows it.
using Target = std::function<void(Picture&, float x0, float y0, float size)>;

Target emojiTarget(const EmojiFont& font, const char* glyph) {
    Picture g = font.glyph(glyph);
    return [g](Picture& p, float x0, float y0, float size) { p.paste(g, x0, y0, size, size); };
}

// Hint cards: the held thing on the left, an arrow, and where it must go.
Picture hintCard(const Picture& item, const Target& target) {
    Picture p(256, 128);
    p.fill([](float x, float y) { return roundRect(x, y, 8, 14, 250, 126, 26); }, Rgba{0, 0, 0, 0.16f});
    p.fill([](float x, float y) { return roundRect(x, y, 4, 4, 252, 120, 26); }, rgb(0xE7B9C9));
    p.fill([](float x, float y) { return roundRect(x, y, 10, 10, 246, 114, 20); },
           [](float, float y) { return mix(rgb(0xFFFBF7), rgb(0xFFF1EA), y / 128); });
    p.paste(item, 22, 30, 62, 62);
    p.fill([](float x, float y) { return segment(x, y, 98, 62, 136, 62, 4.5f); }, rgb(0xF07C98));
    p.fill(
        [](float x, float y) {
            return polygon(x, y, {{132, 46}, {156, 62}, {132, 78}}) - 2;
        },
        rgb(0xF07C98));
    p.fill([](float x, float y) { return circle(x, y, 202, 62, 42); }, Rgba{1, 1, 1, 0.8f});
    target(p, 166, 26, 72);
    return p;
}

// The rhymes' pictures: the rhyme's emoji on a soft round background.
Picture rhymePicture(const EmojiFont& font, const char* glyph, int hue) {
    Picture p(128, 128);
    p.fill([](float x, float y) { return circle(x, y, 64, 67, 60); }, Rgba{0, 0, 0, 0.14f});
    p.fill([](float x, float y) { return circle(x, y, 64, 62, 60); }, shade(rgb(hue), 0.85f));
    p.fill([](float x, float y) { return circle(x, y, 64, 62, 56); },
           [&](float, float y) { return mix(shade(rgb(hue), 1.08f), rgb(hue), y / 128); });
    p.paste(font.glyph(glyph), 22, 20, 84, 84);
    return p;
}

// Fruit slices lying at the bottom of the jar, 128 x 64; the back of the heap is drawn first.
Picture appleSlices() {
    Picture p(128, 64);
    // Wedges: half discs cut along the core, skin on the round side.
    const float wedges[][4] = {{34, 36, 20, -0.5f}, {90, 34, 20, 0.6f},   {62, 30, 21, 0.1f},
                               {22, 48, 17, 0.9f},  {100, 48, 18, -0.8f}, {58, 48, 19, -0.2f}};
    for (const auto& w : wedges) {
        float cx = w[0], cy = w[1], r = w[2], nx = std::sin(w[3]), ny = -std::cos(w[3]);
        auto half = [=](float x, float y) {
            return std::max(circle(x, y, cx, cy, r), (x - cx) * nx + (y - cy) * ny);
        };
        p.fill(half, rgb(0xA82424));
        p.fill([=](float x, float y) { return half(x, y) + 1.2f; }, rgb(0xE53935));
        p.fill([=](float x, float y) { return std::max(half(x, y) + 1.2f, circle(x, y, cx, cy, r - 4)); },
               [=](float, float y) { return mix(rgb(0xFFF6DD), rgb(0xF6E2B3), (y - cy + r) / (2 * r)); });
        for (float s : {-0.3f, 0.3f})
            p.fill(
                [=](float x, float y) {
                    return ellipse(x, y, cx - ny * r * s - nx * 5, cy + nx * r * s - ny * 5, 2.2f, 2.2f);
                },
                rgb(0x6D4C33));
    }
    return p;
}

Picture orangeSlices() {
    Picture p(128, 64);
    // Rounds lying tilted (so drawn as ellipses): rind, pith, and the segments.
    const float rounds[][3] = {{36, 30, 20}, {92, 30, 20},  {64, 26, 19},
                               {24, 46, 17}, {104, 46, 17}, {64, 46, 20}};
    for (const auto& o : rounds) {
        float cx = o[0], cy = o[1], r = o[2], k = 0.62f;
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, r, r * k); }, rgb(0xD9650A));
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, r - 1.5f, r * k - 1.5f); },
               rgb(0xFF9A1F));
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, r - 4, r * k - 3.5f); }, rgb(0xFFF1D9));
        p.fill(
            [=](float x, float y) {
                float ang = std::atan2((y - cy) / k, x - cx);
                float sector = std::fmod(ang + 2 * kPi + kPi / 9, 2 * kPi / 9) - kPi / 9;  // nine segments
                float gap = std::fabs(sector) * std::hypot(x - cx, (y - cy) / k);
                return std::max(ellipse(x, y, cx, cy, r - 5.5f, r * k - 4.5f), -(gap - 1.0f));
            },
            [=](float x, float y) {
                return mix(rgb(0xFFB547), rgb(0xFF8F1F), std::hypot(x - cx, (y - cy) / k) / r);
            });
    }
    return p;
}

Picture bananaSlices() {
    Picture p(128, 64);
    const float rounds[][2] = {{30, 30}, {56, 26}, {82, 28}, {104, 32},
                               {18, 46}, {44, 46}, {70, 48}, {96, 47}};
    for (const auto& b : rounds) {
        float cx = b[0], cy = b[1];
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, 14, 9); }, rgb(0xD9BE6A));
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, 12.5f, 7.8f); },
               [=](float x, float y) {
                   return mix(rgb(0xFFF8DE), rgb(0xF7E7AE), std::hypot(x - cx, y - cy) / 12);
               });
        p.fill([=](float x, float y) { return ellipse(x, y, cx, cy, 4.5f, 2.8f); }, rgb(0xE8D59A));
        for (int i = 0; i < 3; ++i) {
            float a = i * 2 * kPi / 3 + 0.4f;
            p.fill(
                [=](float x, float y) {
                    return circle(x, y, cx + 2.6f * std::cos(a), cy + 1.6f * std::sin(a), 0.9f);
                },
                rgb(0x8A6A3A));
        }
    }
    return p;
}

// ------------------------------------------------------------------ shared by the clinic and the baby room

// Distance to the line through `pts`, `r` pixels thick on each side.
float polyline(float x, float y, const std::vector<glm::vec2>& pts, float r) {
    float d = 1e9f;
    for (std::size_t i = 1; i < pts.size(); ++i)
        d = std::min(d, segment(x, y, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 0));
    return d - r;
}

// Points along a quadratic curve from a to b, pulled towards c.
std::vector<glm::vec2> curve(glm::vec2 a, glm::vec2 c, glm::vec2 b, int n = 24) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        pts.push_back((1 - t) * (1 - t) * a + 2 * t * (1 - t) * c + t * t * b);
    }
    return pts;
}

// A value 0..1 for a pixel and a seed, the same on every run.
float noise(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// A heart of half-width `s`, its lobes' tops near cy - 0.75 s and its tip at cy + s.
float heart(float x, float y, float cx, float cy, float s) {
    float lobes = std::min(circle(x, y, cx - s * 0.5f, cy - s * 0.2f, s * 0.55f),
                           circle(x, y, cx + s * 0.5f, cy - s * 0.2f, s * 0.55f));
    return std::min(lobes, polygon(x, y, {{cx - s, cy + s * 0.05f}, {cx + s, cy + s * 0.05f}, {cx, cy + s}}));
}

// The picture cut to its visible pixels, for drawings shown small on hint cards.
Picture trimmed(const Picture& p) {
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y).a > 0.03f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return p;
    Picture t(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) t.at(x, y) = p.at(x0 + x, y0 + y);
    return t;
}

// A soft radial glow fading from `inner` at the centre to `outer` at the edge.
Recipe radialGlow(int inner, int outer) {
    return [=] {
        Picture p(128, 128);
        p.fill([](float, float) { return -10.0f; },
               [=](float x, float y) {
                   float t = std::min(1.0f, std::hypot(x - 64, y - 64) / 63);
                   Rgba c = mix(rgb(inner), rgb(outer), t);
                   c.a = 0.95f * std::pow(1 - t * t, 1.3f);
                   return c;
               });
        return p;
    };
}

// ------------------------------------------------------------------ the clinic

// The mother's colours (as the emoji shows her) and the clinic's upholstery and metal.
constexpr int kSkin = 0xFFCA28, kDress = 0xA200F4, kChairPad = 0x6FC2C0, kMetal = 0xB8C0CA,
              kMetalDark = 0x7D8791, kCuff = 0x3F5A99, kRubber = 0x3B3B45, kStethoTube = 0x03A9F4,
              kInk = 0x404040;

// The examination chair from the side, facing left as the mother does: the back reclined to the
// right, the leg rest down to the left, the arm rest over the seat (its pad at y 108..124).
Picture clinicChair() {
    Picture p(256, 256);
    p.fill([](float x, float y) { return ellipse(x, y, 128, 246, 84, 7); }, Rgba{0, 0, 0, 0.18f});
    softShape(
        p, [](float x, float y, float in) { return segment(x, y, 192, 150, 222, 50, 15 - in); }, kChairPad,
        36, 166);
    softShape(
        p, [](float x, float y, float in) { return segment(x, y, 218.5f, 32.7f, 237.5f, 39.3f, 11 - in); },
        kChairPad, 22, 50, 2);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 116 + in, 170 + in, 140 - in, 234 - in, 6 - in);
        },
        kMetal, 170, 234, 0);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 76 + in, 228 + in, 180 - in, 244 - in, 8 - in);
        },
        kMetal, 228, 244, 2);
    softShape(
        p, [](float x, float y, float in) { return segment(x, y, 74, 166, 40, 212, 12 - in); }, kChairPad,
        154, 224);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 16 + in, 212 + in, 58 - in, 226 - in, 5 - in);
        },
        kMetal, 212, 226, 2);
    p.fill([](float x, float y) { return roundRect(x, y, 82, 170, 192, 180, 3); }, rgb(kMetalDark));
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 62 + in, 144 + in, 204 - in, 174 - in, 14 - in);
        },
        kChairPad, 144, 174);
    p.fill([](float x, float y) { return roundRect(x, y, 74, 149, 192, 154, 2.5f); }, Rgba{1, 1, 1, 0.3f});
    softShape(
        p,
        [](float x, float y, float in) { return roundRect(x, y, 166 + in, 116 + in, 176 - in, 150 - in, 3); },
        kMetal, 116, 150, 0);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 104 + in, 108 + in, 192 - in, 124 - in, 8 - in);
        },
        0x5AA9A7, 108, 124, 3);
    return p;
}

// The mother's forearm in her sleeve, lying on the arm rest, hand to the left.
Picture handColliderArm() {
    Picture p(128, 96);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 4 + in, 60 + in, 124 - in, 80 - in, 10 - in);
        },
        0x5AA9A7, 60, 80, 3);
    // The hand lies flat, one outline round palm, fingers (to the left) and thumb.
    softShape(
        p,
        [](float x, float y, float in) {
            return std::min({ellipse(x, y, 46, 51, 15 - in, 10 - in),
                             ellipse(x, y, 26, 54.5f, 16 - in, 6.5f - in),
                             ellipse(x, y, 42, 43.5f, 10 - in, 4.5f - in)});
        },
        kSkin, 39, 62, 2);
    for (float fy : {52.5f, 56.0f})
        p.fill([fy](float x, float y) { return segment(x, y, 13, fy + 0.5f, 28, fy, 0.6f); },
               shade(rgb(kSkin), 0.8f));
    softShape(
        p, [](float x, float y, float in) { return segment(x, y, 112, 46, 70, 48, 14 - in); }, kDress, 32,
        64);
    p.fill([](float x, float y) { return roundRect(x, y, 58, 35, 66, 61, 4); }, shade(rgb(kDress), 0.85f));
    p.fill([](float x, float y) { return roundRect(x, y, 72, 38, 108, 42, 2); }, Rgba{1, 1, 1, 0.25f});
    return p;
}

// A green oxygen cylinder, lit from the left, with its valve, outlet and a round gauge on top.
Picture oxygenCylinder() {
    Picture p(128, 256);
    p.fill([](float x, float y) { return ellipse(x, y, 64, 249, 40, 5); }, Rgba{0, 0, 0, 0.18f});
    auto body = [](float x, float y, float in) {
        return std::min(roundRect(x, y, 30 + in, 74 + in, 98 - in, 180, 34 - in),
                        roundRect(x, y, 30 + in, 120, 98 - in, 248 - in, 8 - in));
    };
    const Rgba green = rgb(0x3FA66B);
    p.fill([&](float x, float y) { return body(x, y, 0); }, shade(green, 0.7f));
    p.fill([&](float x, float y) { return body(x, y, 2.5f); },
           [&](float x, float) {
               float t = std::clamp((x - 50) / 46, -1.0f, 1.0f);
               return shade(green, 1.22f - 0.42f * t * t - 0.1f * (t > 0 ? t : 0));
           });
    p.fill([&](float x, float y) { return std::max(body(x, y, 2.5f), std::fabs(y - 172) - 20); },
           [](float x, float) {
               return mix(rgb(0xFFFFFF), rgb(0xDDE5E1), std::clamp((x - 40) / 56, 0.0f, 1.0f));
           });
    p.fill(
        [](float x, float y) {
            return std::min(roundRect(x, y, 52, 168, 76, 176, 2), roundRect(x, y, 60, 160, 68, 184, 2));
        },
        green);
    p.fill([](float x, float y) { return roundRect(x, y, 40, 92, 46, 230, 3); }, Rgba{1, 1, 1, 0.3f});
    // The valve with its hand wheel and the outlet for the mask's hose.
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 52 + in, 50 + in, 76 - in, 80 - in, 4); },
        kMetal, 50, 80, 0);
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 74 + in, 60 + in, 94 - in, 70 - in, 3); },
        kMetal, 60, 70, 0);
    softShape(
        p, [](float x, float y, float in) { return ellipse(x, y, 64, 56, 22 - in, 5 - in); }, kMetalDark, 51,
        61, 1);
    // The gauge: a white dial with ticks and a red needle.
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 64, 27, 22 - in); }, kMetal, 5, 49, 2);
    p.fill([](float x, float y) { return circle(x, y, 64, 27, 17); }, rgb(0xFFFFFF));
    for (int i = 0; i <= 6; ++i) {
        float a = kPi * (0.75f + i * 0.25f);
        p.fill(
            [a](float x, float y) {
                return segment(x, y, 64 + 12 * std::cos(a), 27 + 12 * std::sin(a), 64 + 15 * std::cos(a),
                               27 + 15 * std::sin(a), 1);
            },
            rgb(kInk));
    }
    p.fill([](float x, float y) { return segment(x, y, 64, 27, 74, 19, 1.6f); }, rgb(0xE5484D));
    p.fill([](float x, float y) { return circle(x, y, 64, 27, 3); }, rgb(kInk));
    p.fill([](float x, float y) { return ellipse(x, y, 58, 19, 7, 3.5f); }, Rgba{1, 1, 1, 0.45f});
    return p;
}

// The clear oxygen mask as worn, seen from the front: its cup over nose and mouth, the strap to
// both sides, the hose from its bottom. Its cup is centred on x 64, its mouth part on y 52.
Picture maskOnFace() {
    Picture p(128, 96);
    for (float side : {-1.0f, 1.0f})
        p.fill(
            [side](float x, float y) {
                return polyline(x, y, curve({64 + side * 28, 46}, {64 + side * 46, 34}, {64 + side * 64, 34}),
                                2.2f);
            },
            rgb(0x4E9A5F));
    auto cup = [](float x, float y) { return polygon(x, y, {{64, 20}, {42, 62}, {86, 62}}) - 16; };
    p.fill(cup, Rgba{0.80f, 0.95f, 0.90f, 0.55f});
    p.fill([&](float x, float y) { return std::fabs(cup(x, y) + 1.5f) - 1.8f; },
           Rgba{0.42f, 0.68f, 0.60f, 0.95f});
    p.fill([&](float x, float y) { return std::fabs(cup(x, y) + 5) - 1; }, Rgba{1, 1, 1, 0.5f});
    p.fill([](float x, float y) { return ellipse(x, y, 52, 34, 4, 10); }, Rgba{1, 1, 1, 0.45f});
    p.fill([](float x, float y) { return segment(x, y, 64, 80, 64, 100, 6); },
           Rgba{0.42f, 0.68f, 0.60f, 0.9f});
    p.fill([](float x, float y) { return segment(x, y, 64, 80, 64, 100, 4); },
           Rgba{0.86f, 0.97f, 0.93f, 0.85f});
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 64, 76, 9 - in); }, 0xE9EEF2, 67, 85, 1);
    return p;
}

// The blood-pressure cuff as a tool: the folded cuff, its tube and the rubber bulb.
Picture bpCuff() {
    Picture p(128, 128);
    p.fill(
        [](float x, float y) {
            return polyline(x, y, curve({58, 58}, {62, 86}, {96, 80}), 3.5f);
        },
        rgb(kRubber));
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 8 + in, 14 + in, 88 - in, 62 - in, 10 - in);
        },
        kCuff, 14, 62);
    p.fill([](float x, float y) { return std::fabs(roundRect(x, y, 14, 19, 82, 56, 6)) - 0.8f; },
           Rgba{1, 1, 1, 0.45f});
    p.fill([](float x, float y) { return roundRect(x, y, 58, 22, 78, 52, 4); }, shade(rgb(kCuff), 1.3f));
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 90 + in, 74 + in, 104 - in, 86 - in, 3); },
        kMetal, 74, 86, 1);
    softShape(
        p, [](float x, float y, float in) { return ellipse(x, y, 97, 104, 17 - in, 21 - in); }, kRubber, 84,
        126);
    p.fill([](float x, float y) { return ellipse(x, y, 91, 98, 4, 8); }, Rgba{1, 1, 1, 0.3f});
    return p;
}

// The cuff wrapped round an upper arm lying across the picture, its tube running off below.
Picture bpOnArm() {
    Picture p(128, 128);
    // The arm fades out at the picture's sides, so it melts into the mother's own arm.
    p.fill([](float, float y) { return std::fabs(y - 62) - 17; },
           [](float x, float y) {
               Rgba c = mix(shade(rgb(kSkin), 1.05f), shade(rgb(kSkin), 0.85f), (y - 45) / 34);
               c.a = std::clamp(std::min(x, 128 - x) / 18, 0.0f, 1.0f);
               return c;
           });
    p.fill(
        [](float x, float y) {
            return polyline(x, y, curve({70, 88}, {76, 118}, {112, 124}), 3.2f);
        },
        rgb(kRubber));
    auto cuff = [](float x, float y, float in) {
        float v = (y - 62) / 27;
        float bulge = 5 * (1 - v * v);
        return std::max(std::fabs(x - 64) - 30 - bulge + in, std::fabs(y - 62) - 27 + in);
    };
    p.fill([&](float x, float y) { return cuff(x, y + 3, 0); }, Rgba{0, 0, 0, 0.15f});
    p.fill([&](float x, float y) { return cuff(x, y, 0); }, shade(rgb(kCuff), 0.78f));
    p.fill([&](float x, float y) { return cuff(x, y, 2.5f); },
           [](float, float y) {
               float v = (y - 62) / 27;
               return shade(rgb(kCuff), 1.25f - 0.45f * v * v - 0.1f * v);
           });
    p.fill([&](float x, float y) { return std::max(cuff(x, y, 2.5f), std::fabs(x - 80) - 7); },
           shade(rgb(kCuff), 1.35f));
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 62 + in, 84 + in, 78 - in, 94 - in, 3); },
        kMetal, 84, 94, 1);
    return p;
}

// The case of a small bedside monitor, 256 x 128; its front is x 18..238, y 18..106.
void monitorCase(Picture& p) {
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 6 + in, 6 + in, 250 - in, 118 - in, 16 - in);
        },
        0xE3E9EE, 6, 118);
}

// The blood-pressure monitor: a heart and two buttons on the left; the right half's blank digit
// area (x 128..240, y 18..106, centred 0.56 units right of the picture's centre and 0.02 up)
// takes the reading written over it.
Picture bpMonitor() {
    Picture p(256, 128);
    monitorCase(p);
    p.fill([](float x, float y) { return roundRect(x, y, 22, 18, 116, 106, 8); }, rgb(0xD5DDE3));
    p.fill([](float x, float y) { return heart(x, y, 69, 46, 16); }, rgb(0xB3262B));
    p.fill([](float x, float y) { return heart(x, y, 69, 45, 14); }, rgb(0xE5484D));
    p.fill([](float x, float y) { return ellipse(x, y, 62, 38, 4, 3); }, Rgba{1, 1, 1, 0.5f});
    for (auto [cx, base] : {std::pair{50.0f, 0x7CCB8E}, std::pair{88.0f, 0xF79AB0}})
        softShape(
            p, [cx](float x, float y, float in) { return circle(x, y, cx, 86, 10 - in); }, base, 76, 96, 2);
    p.fill([](float x, float y) { return roundRect(x, y, 126, 16, 242, 108, 9); }, rgb(0x8FA39B));
    p.fill([](float x, float y) { return roundRect(x, y, 128, 18, 240, 106, 8); },
           [](float, float y) { return mix(rgb(0xC7DCC9), rgb(0xDDEEDD), (y - 18) / 88); });
    p.fill([](float x, float y) { return roundRect(x, y, 128, 18, 240, 26, 6); }, Rgba{0, 0, 0, 0.08f});
    return p;
}

// The heart check's display: a dark screen with a red heart and a green pulse line.
Picture stethoDisplay() {
    Picture p(256, 128);
    monitorCase(p);
    p.fill([](float x, float y) { return roundRect(x, y, 18, 18, 238, 106, 9); }, rgb(0x1E2A33));
    p.fill([](float x, float y) { return roundRect(x, y, 22, 22, 234, 102, 6); },
           [](float, float y) { return mix(rgb(0x24343F), rgb(0x16212A), (y - 22) / 80); });
    p.fill([](float x, float y) { return heart(x, y, 58, 58, 20); }, rgb(0xE5484D));
    p.fill([](float x, float y) { return ellipse(x, y, 48, 48, 5, 3.5f); }, Rgba{1, 1, 1, 0.45f});
    // Two beats: flat, a small wave, the sharp spike, a rounder wave.
    std::vector<glm::vec2> line;
    for (float x0 : {100.0f, 166.0f}) {
        const float beat[][2] = {{0, 0},   {8, 0},  {12, -5}, {16, 0},  {22, 0}, {25, 6}, {31, -32},
                                 {37, 16}, {41, 0}, {48, 0},  {54, -8}, {60, 0}, {66, 0}};
        for (const auto& b : beat) line.push_back({x0 + b[0], 66 + b[1]});
    }
    line.insert(line.begin(), {92, 66});
    p.fill([&](float x, float y) { return polyline(x, y, line, 4.5f); }, Rgba{0.36f, 0.89f, 0.49f, 0.25f});
    p.fill([&](float x, float y) { return polyline(x, y, line, 1.6f); }, rgb(0x5BE37D));
    return p;
}

// The stethoscope's chest piece on the belly, its tube rising and parting to the ear pieces.
Picture stethoOnBelly() {
    Picture p(128, 128);
    for (float side : {-1.0f, 1.0f}) {
        auto branch = curve({64, 40}, {64 + side * 22, 22}, {64 + side * 24, 0}, 16);
        p.fill([&](float x, float y) { return polyline(x, y, branch, 4.5f); },
               shade(rgb(kStethoTube), 0.78f));
        p.fill([&](float x, float y) { return polyline(x, y, branch, 3); }, rgb(kStethoTube));
    }
    p.fill([](float x, float y) { return segment(x, y, 64, 40, 64, 76, 5); }, shade(rgb(kStethoTube), 0.78f));
    p.fill([](float x, float y) { return segment(x, y, 64, 40, 64, 76, 3.5f); }, rgb(kStethoTube));
    p.fill([](float x, float y) { return roundRect(x, y, 61, 40, 63, 74, 1); }, Rgba{1, 1, 1, 0.35f});
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 57 + in, 66 + in, 71 - in, 80 - in, 3); },
        kMetal, 66, 80, 1);
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 64, 98, 24 - in); }, 0xBDBDBD, 74, 122);
    p.fill([](float x, float y) { return circle(x, y, 64, 98, 16); }, rgb(0xE6E9EC));
    p.fill([](float x, float y) { return std::fabs(circle(x, y, 64, 98, 12)) - 0.8f; }, Rgba{0, 0, 0, 0.12f});
    p.fill([](float x, float y) { return ellipse(x, y, 56, 88, 6, 3.5f); }, Rgba{1, 1, 1, 0.6f});
    return p;
}

// Ultrasound gel: a wobbly translucent light-blue blob, centred, so it grows in place.
Picture gelBlob() {
    Picture p(128, 128);
    auto blob = [](float x, float y) {
        float a = std::atan2(y - 64, x - 64);
        float r = 44 + 5 * std::sin(3 * a + 0.5f) + 3 * std::sin(5 * a + 1.3f);
        return std::hypot(x - 64, y - 64) - r;
    };
    p.fill(blob, [&](float x, float y) {
        float t = std::clamp(std::hypot(x - 64, y - 64) / 48, 0.0f, 1.0f);
        return mix(rgb(0xD6F0FF, 0.45f), rgb(0x8ECFF2, 0.7f), t * t);
    });
    p.fill([&](float x, float y) { return std::fabs(blob(x, y) + 1.5f) - 1.5f; },
           Rgba{0.38f, 0.70f, 0.88f, 0.75f});
    p.fill([](float x, float y) { return ellipse(x, y, 46, 44, 12, 7); }, Rgba{1, 1, 1, 0.65f});
    p.fill([](float x, float y) { return circle(x, y, 80, 78, 4); }, Rgba{1, 1, 1, 0.5f});
    return p;
}

// The ultrasound probe held upright: the cable at the top, the curved head at the bottom.
Picture ultrasoundProbe() {
    Picture p(96, 128);
    p.fill([](float x, float y) { return segment(x, y, 48, -4, 48, 20, 4); }, rgb(0x5E6670));
    softShape(
        p, [](float x, float y, float in) { return roundRect(x, y, 40 + in, 14 + in, 56 - in, 32 - in, 4); },
        0x6E7680, 14, 32, 1);
    softShape(
        p,
        [](float x, float y, float in) {
            return std::min(roundRect(x, y, 30 + in, 26 + in, 66 - in, 96 - in, 14 - in),
                            roundRect(x, y, 20 + in, 82 + in, 76 - in, 114 - in, 12 - in));
        },
        0xEEF1F4, 26, 114);
    p.fill([](float x, float y) { return std::max(ellipse(x, y, 48, 112, 27, 9), 108 - y); }, rgb(0x3B4652));
    for (float gy : {46.0f, 56.0f, 66.0f})
        p.fill([gy](float x, float y) { return segment(x, y, 38, gy, 58, gy, 1.2f); }, Rgba{0, 0, 0, 0.12f});
    p.fill([](float x, float y) { return roundRect(x, y, 35, 32, 39, 88, 2); }, Rgba{1, 1, 1, 0.6f});
    return p;
}

// The ultrasound monitor on its stand. Its dark screen, x 32..224, y 24..184, is the size of
// ultrasound_picture: the picture's centre goes 0.24 units above the monitor's.
Picture ultrasoundMonitor() {
    Picture p(256, 256);
    p.fill([](float x, float y) { return ellipse(x, y, 128, 250, 72, 5); }, Rgba{0, 0, 0, 0.18f});
    softShape(
        p,
        [](float x, float y, float in) { return roundRect(x, y, 118 + in, 196 + in, 138 - in, 240 - in, 4); },
        kMetal, 196, 240, 0);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 66 + in, 232 + in, 190 - in, 244 - in, 6 - in);
        },
        0x6E7680, 232, 244, 2);
    for (float cx : {76.0f, 180.0f})
        p.fill([cx](float x, float y) { return circle(x, y, cx, 246, 6); }, rgb(0x3B4652));
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 18 + in, 8 + in, 238 - in, 206 - in, 16 - in);
        },
        0xDDE3E8, 8, 206);
    p.fill([](float x, float y) { return roundRect(x, y, 28, 20, 228, 188, 8); }, rgb(0x2A3138));
    p.fill([](float x, float y) { return roundRect(x, y, 32, 24, 224, 184, 4); },
           [](float, float y) { return mix(rgb(0x172026), rgb(0x0B1014), (y - 24) / 160); });
    p.fill([](float x, float y) { return circle(x, y, 128, 197, 3.5f); }, rgb(0x5BE37D));
    for (float cx : {60.0f, 196.0f})
        softShape(
            p, [cx](float x, float y, float in) { return circle(x, y, cx, 197, 5 - in); }, 0x9AA4AE, 192, 202,
            1);
    return p;
}

// The scan: a grey speckled cone from the probe at the top, a dark sac and in it a small baby
// curled up, head to the left. Outside the cone is clear, so the dark screen shows.
Picture ultrasoundPicture() {
    Picture p(192, 160);
    const float ax = 96, ay = 4, spread = 0.62f, reach = 152;
    auto cone = [=](float x, float y) {
        float r = std::hypot(x - ax, y - ay), a = std::atan2(x - ax, y - ay);
        return std::max({r - reach, 16 - r, (std::fabs(a) - spread) * r});
    };
    // Curled up: the head with its nose to the top left, the back round, a knee and an arm tucked.
    auto baby = [](float x, float y) {
        return std::min({circle(x, y, 78, 84, 14), circle(x, y, 68, 75, 3.5f), ellipse(x, y, 104, 96, 21, 13),
                         segment(x, y, 112, 104, 94, 110, 5.5f), segment(x, y, 94, 110, 88, 104, 3.5f),
                         segment(x, y, 88, 95, 80, 100, 3.2f)});
    };
    p.fill(cone, [=](float x, float y) {
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float speckle = 0.55f * noise(ix, iy, 1) + 0.45f * noise(ix / 3, iy / 3, 2);
        float depth = std::hypot(x - ax, y - ay) / reach;
        float v = (0.22f + 0.3f * speckle) * (1.05f - 0.4f * depth);
        float sac = ellipse(x, y, 96, 92, 50, 36);
        if (sac < 0) v *= 0.22f + 0.1f * noise(ix, iy, 3);
        v += 0.35f * std::exp(-sac * sac / 18);
        float b = baby(x, y);
        if (b < 1) v = std::max(v, (0.62f + 0.22f * speckle) * std::clamp(0.5f - b, 0.0f, 1.0f));
        return Rgba{v, v, v * 1.02f, 1};
    });
    return p;
}

// A curled grey cable across the picture, its loops seen from the side, the back half of each
// loop darker; it reaches both sides at mid-height.
Recipe coiledCable(int w, int h) {
    return [=] {
        Picture p(w, h);
        const int loops = w / 18;
        const float cy = h / 2.0f, a = (w - 28.0f) / (2 * kPi * loops), b = 7, c = h * 0.26f;
        std::vector<glm::vec2> front, back;
        std::vector<std::vector<glm::vec2>> fronts, backs;
        bool wasBack = false;
        for (int i = 0; i <= loops * 40; ++i) {
            float t = 2 * kPi * loops * i / (loops * 40.0f);
            glm::vec2 q(14 + a * t + b * std::sin(t), cy + c * std::cos(t));
            bool isBack = std::sin(t) > 0;
            auto& run = isBack ? back : front;
            if (i > 0 && isBack != wasBack) {
                // Keep the join: each run starts where the other ended.
                auto& other = wasBack ? back : front;
                run.push_back(other.back());
                (wasBack ? backs : fronts).push_back(other);
                other.clear();
            }
            run.push_back(q);
            wasBack = isBack;
        }
        (wasBack ? backs : fronts).push_back(wasBack ? back : front);
        fronts.push_back({{0, cy + c}, {14, cy + c}});
        float endY = cy + c * std::cos(2 * kPi * loops);
        fronts.push_back({{w - 14.0f, endY}, {static_cast<float>(w), endY}});
        auto draw = [&](const std::vector<std::vector<glm::vec2>>& runs, float r, Rgba col) {
            p.fill(
                [&](float x, float y) {
                    float d = 1e9f;
                    for (const auto& run : runs)
                        if (run.size() > 1) d = std::min(d, polyline(x, y, run, r));
                    return d;
                },
                col);
        };
        draw(backs, 3.4f, rgb(0x5E6670));
        draw(backs, 2.2f, rgb(0x7D8791));
        draw(fronts, 3.6f, rgb(0x5E6670));
        draw(fronts, 2.4f, rgb(0xA4ADB7));
        draw(fronts, 0.7f, Rgba{1, 1, 1, 0.35f});
        return p;
    };
}

// The congratulation card: a rounded festive card, confetti round its edge and the middle kept
// clear for the title written over it.
Picture congratsPanel() {
    Picture p(512, 320);
    p.fill([](float x, float y) { return roundRect(x, y, 8, 14, 506, 318, 40); }, Rgba{0, 0, 0, 0.16f});
    p.fill([](float x, float y) { return roundRect(x, y, 4, 4, 508, 310, 40); }, rgb(0xF07C98));
    p.fill([](float x, float y) { return roundRect(x, y, 12, 12, 500, 302, 32); },
           [](float, float y) { return mix(rgb(0xFFFBF2), rgb(0xFFEFE6), y / 320); });
    p.fill([](float x, float y) { return std::fabs(roundRect(x, y, 24, 24, 488, 290, 24)) - 1.5f; },
           rgb(0xFFD25E));
    const int colours[] = {0xF07C98, 0xFFC233, 0x5DB870, 0x5A9FE0, 0xA57FC4};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int placed = 0, tries = 0; placed < 70 && tries < 1000; ++tries) {
        float cx = 36 + next() * 440, cy = 34 + next() * 246, ang = next() * kPi, kind = next();
        Rgba col = rgb(colours[static_cast<int>(next() * 5) % 5]);
        float ex = (cx - 256) / 190, ey = (cy - 158) / 96;
        if (ex * ex + ey * ey < 1) continue;
        ++placed;
        if (kind < 0.55f) {
            float dx = 5 * std::cos(ang), dy = 5 * std::sin(ang);
            p.fill([=](float x, float y) { return segment(x, y, cx - dx, cy - dy, cx + dx, cy + dy, 2.4f); },
                   col);
        } else if (kind < 0.85f) {
            p.fill([=](float x, float y) { return circle(x, y, cx, cy, 3.5f); }, col);
        } else {
            p.fill([=](float x, float y) { return star(x, y, cx, cy, 7, 0.45f); }, col);
        }
    }
    return p;
}

// The long tray the clinic's tools stand on, seen a little from above.
Picture toolTray() {
    Picture p(512, 96);
    p.fill([](float x, float y) { return roundRect(x, y, 14, 60, 498, 94, 14); }, Rgba{0, 0, 0, 0.14f});
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 8 + in, 28 + in, 504 - in, 84 - in, 16 - in);
        },
        0xE1E8ED, 28, 84);
    p.fill([](float x, float y) { return roundRect(x, y, 22, 35, 490, 58, 10); },
           [](float, float y) { return mix(rgb(0xF7FAFC), rgb(0xEDF2F6), (y - 35) / 23); });
    p.fill([](float x, float y) { return std::fabs(y - 66) - 1 + std::max(0.0f, std::fabs(x - 256) - 236); },
           Rgba{0.55f, 0.62f, 0.68f, 0.35f});
    return p;
}

// ------------------------------------------------------------------ the baby room

// The baby emoji's own face colour, features and where they are in its 128 x 128 picture.
constexpr int kBabySkin = 0xFFCA28, kBlush = 0xFF8A80;
constexpr float kBabyEyeY = 76.5f, kBabyLeftEye = 43.5f, kBabyRightEye = 85.5f, kBabyMouthY = 100.5f;

// The baby's face as the emoji shows it, with rosy cheeks, and its eyes and mouth painted over
// when the face draws its own; every face lines up with `baby`.
Picture babyFaceBase(const EmojiFont& font, bool keepFeatures) {
    Picture p = emoji(font, "👶");
    if (!keepFeatures) {
        for (float cx : {kBabyLeftEye, kBabyRightEye})
            p.fill([cx](float x, float y) { return ellipse(x, y, cx, kBabyEyeY, 11, 10); }, rgb(kBabySkin));
        p.fill([](float x, float y) { return ellipse(x, y, 64.5f, kBabyMouthY, 21, 8.5f); }, rgb(kBabySkin));
    }
    for (float cx : {31.0f, 98.0f})
        p.fill([cx](float x, float y) { return ellipse(x, y, cx, 93, 11, 7); },
               [cx](float x, float y) {
                   float t = std::clamp(std::hypot((x - cx) / 11, (y - 93) / 7), 0.0f, 1.0f);
                   return rgb(kBlush, 0.45f * (1 - t * t));
               });
    return p;
}

Picture babyFaceNormal(const EmojiFont& font) {
    return babyFaceBase(font, true);
}

// Eyes squeezed shut, brows raised in the middle and the mouth wide open; the tears are objects
// of their own, laid over it.
Picture babyCryFace(const EmojiFont& font) {
    Picture p = babyFaceBase(font, false);
    for (float side : {-1.0f, 1.0f}) {
        float cx = side < 0 ? kBabyLeftEye : kBabyRightEye, tip = cx - side * 7, back = cx + side * 7;
        p.fill(
            [=](float x, float y) {
                return std::min(segment(x, y, back, kBabyEyeY - 7, tip, kBabyEyeY, 2.6f),
                                segment(x, y, tip, kBabyEyeY, back, kBabyEyeY + 7, 2.6f));
            },
            rgb(kInk));
        p.fill([=](float x, float y) { return segment(x, y, cx + side * 9, 63, cx - side * 6, 57, 2.2f); },
               rgb(0x604238));
    }
    auto mouth = [](float x, float y) { return ellipse(x, y, 64.5f, 104, 15, 11.5f); };
    p.fill(mouth, rgb(0x795548));
    p.fill([&](float x, float y) { return mouth(x, y) + 2; }, rgb(0x4E2C22));
    p.fill([&](float x, float y) { return std::max(mouth(x, y) + 2, ellipse(x, y, 64.5f, 113, 10, 5.5f)); },
           rgb(0xF28B82));
    return p;
}

// Content eyes (two happy arcs) and lips puckered round a teat.
Picture babyDrinkFace(const EmojiFont& font) {
    Picture p = babyFaceBase(font, false);
    for (float cx : {kBabyLeftEye, kBabyRightEye})
        p.fill(
            [cx](float x, float y) {
                return std::max(std::fabs(std::hypot(x - cx, y - kBabyEyeY - 4) - 8) - 2.4f,
                                y - kBabyEyeY - 3);
            },
            rgb(kInk));
    auto lips = [](float x, float y) { return ellipse(x, y, 64.5f, kBabyMouthY, 9, 8); };
    p.fill(lips, rgb(0xC2566B));
    p.fill([&](float x, float y) { return lips(x, y) + 1.5f; }, rgb(0xEE7F96));
    p.fill([](float x, float y) { return ellipse(x, y, 64.5f, kBabyMouthY + 0.5f, 3.5f, 3); }, rgb(0x7A1F2E));
    p.fill([](float x, float y) { return ellipse(x, y, 61, kBabyMouthY - 4.5f, 3, 1.5f); },
           Rgba{1, 1, 1, 0.5f});
    return p;
}

// Closed eyes for the baby's faces: lids in its skin colour over the open eyes, each with a
// sleepy arc. The eye line is at y 32 here and y 76.5 of a face, so this picture's top goes at
// y 44 of a face (its centre 0.12 units below the face's centre).
Picture babyClosedEyes() {
    Picture p(128, 64);
    const float eyeY = kBabyEyeY - 44;
    for (float cx : {kBabyLeftEye, kBabyRightEye}) {
        p.fill([=](float x, float y) { return ellipse(x, y, cx, eyeY, 12, 11); },
               [=](float x, float y) {
                   Rgba c = rgb(kBabySkin);
                   c.a = std::clamp(-ellipse(x, y, cx, eyeY, 12, 11) / 3, 0.0f, 1.0f);
                   return c;
               });
        p.fill(
            [=](float x, float y) {
                return std::max(std::fabs(std::hypot(x - cx, y - eyeY + 5) - 8) - 2.2f, eyeY - 1 - y);
            },
            rgb(kInk));
        float side = cx < 64 ? -1.0f : 1.0f;
        p.fill(
            [=](float x, float y) {
                return segment(x, y, cx + side * 7, eyeY + 1, cx + side * 10, eyeY + 4, 1.3f);
            },
            rgb(kInk));
    }
    return p;
}

// The baby's nappy, centred on (cx, cy); wet, with a yellow patch.
void nappy(Picture& p, float cx, float cy, bool wet) {
    auto shape = [=](float x, float y, float in) {
        return polygon(x, y,
                       {{cx - 38, cy - 17},
                        {cx + 38, cy - 17},
                        {cx + 26, cy + 8},
                        {cx + 10, cy + 20},
                        {cx - 10, cy + 20},
                        {cx - 26, cy + 8}}) -
               8 + in;
    };
    softShape(p, shape, 0xF1F5FA, cy - 25, cy + 28);
    p.fill([&](float x, float y) { return std::max(shape(x, y, 3), y - (cy - 15)); }, rgb(0xBFE0F5));
    for (float side : {-1.0f, 1.0f})
        softShape(
            p,
            [=](float x, float y, float in) {
                return roundRect(x, y, cx + side * 36 - 8 + in, cy - 19 + in, cx + side * 36 + 8 - in,
                                 cy - 5 - in, 4);
            },
            0x8CC8EE, cy - 19, cy - 5, 1);
    if (!wet) return;
    auto patch = [=](float x, float y) {
        float a = std::atan2(y - cy - 5, x - cx);
        float r = 1 + 0.12f * std::sin(4 * a + 0.7f) + 0.08f * std::sin(7 * a);
        return std::max(ellipse(x, y, cx, cy + 5, 22 * r, 13 * r), shape(x, y, 4));
    };
    p.fill(patch, [&](float x, float y) {
        // Darkest at its rim, as a dried edge; paler inside.
        return rgb(0xE8C23A, 0.35f + 0.35f * std::clamp(1 + patch(x, y) / 4, 0.0f, 1.0f));
    });
}

Picture nappyWet() {
    Picture p(128, 128);
    nappy(p, 64, 64, true);
    return p;
}

// The baby lying on its back in a vest and a dry nappy, arms out, seen from above. The head is
// left out for the face pictures: a face's centre goes on (128, 62), 0.66 units above the body's
// centre. nappy_wet's centre goes on (128, 190), 0.62 units below it; the hands are at (58, 164)
// and (198, 164).
Picture babyBody() {
    Picture p(256, 256);
    for (float side : {-1.0f, 1.0f}) {
        float hip = 128 + side * 16, foot = 128 + side * 30;
        softShape(
            p, [=](float x, float y, float in) { return segment(x, y, hip, 200, foot, 234, 14.5f - in); },
            kBabySkin, 186, 248);
        softShape(
            p,
            [=](float x, float y, float in) { return ellipse(x, y, foot + side * 3, 241, 13 - in, 10 - in); },
            kBabySkin, 231, 251, 2);
        softShape(
            p,
            [=](float x, float y, float in) {
                return segment(x, y, 128 + side * 40, 140, 128 + side * 64, 159, 11 - in);
            },
            kBabySkin, 129, 170);
        softShape(
            p, [=](float x, float y, float in) { return circle(x, y, 128 + side * 70, 164, 12.5f - in); },
            kBabySkin, 151, 177, 2);
        softShape(
            p,
            [=](float x, float y, float in) {
                return segment(x, y, 128 + side * 28, 122, 128 + side * 44, 140, 15 - in);
            },
            0xB9DDF5, 108, 156);
    }
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 86 + in, 104 + in, 170 - in, 184 - in, 26 - in);
        },
        0xB9DDF5, 104, 184);
    for (float sy : {134.0f, 150.0f})
        p.fill([sy](float x, float y) { return circle(x, y, 128, sy, 3); }, rgb(0xFFFFFF));
    nappy(p, 128, 190, false);
    return p;
}

// The pacifier as a tool, from the side: the teat on the left, the shield, the ring handle.
Picture pacifier() {
    Picture p(128, 128);
    auto teat = [](float x, float y) {
        return std::min(ellipse(x, y, 30, 64, 18, 14), roundRect(x, y, 40, 57, 58, 71, 4));
    };
    p.fill(teat, rgb(0xD9A85F, 0.9f));
    p.fill([&](float x, float y) { return teat(x, y) + 1.8f; }, rgb(0xF6DDAE, 0.85f));
    p.fill([](float x, float y) { return ellipse(x, y, 26, 57, 8, 4); }, Rgba{1, 1, 1, 0.5f});
    softShape(
        p, [](float x, float y, float in) { return std::fabs(circle(x, y, 96, 64, 17)) - 5 + in; }, 0xF48FB1,
        42, 86, 2);
    softShape(
        p,
        [](float x, float y, float in) {
            return roundRect(x, y, 64 + in, 52 + in, 80 - in, 76 - in, 5 - in);
        },
        0xF8BBD0, 52, 76, 2);
    softShape(
        p, [](float x, float y, float in) { return ellipse(x, y, 60, 64, 11 - in, 36 - in); }, 0xF48FB1, 28,
        100);
    p.fill([](float x, float y) { return ellipse(x, y, 57, 50, 3, 10); }, Rgba{1, 1, 1, 0.4f});
    return p;
}

// The pacifier in the mouth, from the front: the shield with its air holes, the button and the
// ring hanging from it.
Picture pacifierInMouth() {
    Picture p(64, 64);
    softShape(
        p, [](float x, float y, float in) { return std::fabs(circle(x, y, 32, 44, 11)) - 3 + in; }, 0xF48FB1,
        30, 58, 1.5f);
    softShape(
        p,
        [](float x, float y, float in) {
            return std::min({ellipse(x, y, 19, 28, 15 - in, 11 - in), ellipse(x, y, 45, 28, 15 - in, 11 - in),
                             circle(x, y, 32, 29, 12 - in)});
        },
        0xF48FB1, 15, 41, 2);
    for (float cx : {15.0f, 49.0f})
        p.fill([cx](float x, float y) { return circle(x, y, cx, 28, 2.5f); }, shade(rgb(0xF48FB1), 0.75f));
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 32, 29, 7 - in); }, 0xF8BBD0, 22, 36, 1);
    p.fill([](float x, float y) { return ellipse(x, y, 22, 22, 5, 2.5f); }, Rgba{1, 1, 1, 0.45f});
    return p;
}

// The milk bottle as held to the mouth: tilted, the teat low on the left, the milk level.
Picture bottleInMouth() {
    Picture p(128, 128);
    const float ang = 0.35f, dx = std::cos(ang), dy = -std::sin(ang);
    // Along the bottle (u: teat tip -58 to base +52) and across it (v), from the picture's centre.
    auto local = [=](float x, float y) {
        return glm::vec2((x - 64) * dx + (y - 64) * dy, (x - 64) * -dy + (y - 64) * dx);
    };
    auto body = [=](float x, float y) {
        glm::vec2 q = local(x, y);
        return roundRect(q.x, q.y, -18, -22, 52, 22, 11);
    };
    auto teat = [=](float x, float y) {
        glm::vec2 q = local(x, y);
        return std::min(ellipse(q.x, q.y, -47, 0, 11, 9), roundRect(q.x, q.y, -42, -6, -28, 6, 3));
    };
    auto collar = [=](float x, float y) {
        glm::vec2 q = local(x, y);
        return roundRect(q.x, q.y, -32, -18, -16, 18, 4);
    };
    p.fill(teat, rgb(0xD9A85F, 0.9f));
    p.fill([&](float x, float y) { return teat(x, y) + 1.8f; }, rgb(0xF6DDAE, 0.85f));
    p.fill(body, rgb(0x9FB7C9, 0.85f));
    p.fill([&](float x, float y) { return body(x, y) + 2; }, Rgba{0.93f, 0.97f, 1, 0.6f});
    p.fill([&](float x, float y) { return std::max(body(x, y) + 3.5f, 46 - y); },
           [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xF5EFE0), (y - 46) / 50); });
    for (float u : {4.0f, 16.0f, 28.0f, 40.0f})
        p.fill(
            [=](float x, float y) {
                glm::vec2 q = local(x, y);
                return segment(q.x, q.y, u, -21, u, -14, 1.1f);
            },
            rgb(0x7DB7F0, 0.8f));
    p.fill(
        [=](float x, float y) {
            glm::vec2 q = local(x, y);
            return roundRect(q.x, q.y, -8, 11, 44, 15, 2);
        },
        Rgba{1, 1, 1, 0.55f});
    p.fill(collar, shade(rgb(0xF48FB1), 0.78f));
    p.fill([&](float x, float y) { return collar(x, y) + 2; }, rgb(0xF48FB1));
    for (float u : {-27.0f, -21.0f})
        p.fill(
            [=](float x, float y) {
                glm::vec2 q = local(x, y);
                return std::max(std::fabs(q.x - u) - 0.9f, std::fabs(q.y) - 15);
            },
            shade(rgb(0xF48FB1), 0.85f));
    return p;
}

// A soft white cloud of powder: overlapping puffs that fade at their edges, and loose grains.
Picture powderCloud() {
    Picture p(256, 192);
    const float puffs[][3] = {{70, 112, 44},  {118, 84, 52},  {172, 94, 46}, {206, 124, 36},
                              {102, 132, 40}, {150, 134, 42}, {50, 142, 28}, {132, 58, 30}};
    for (const auto& f : puffs) {
        float cx = f[0], cy = f[1], r = f[2];
        p.fill([=](float x, float y) { return circle(x, y, cx, cy, r); },
               [=](float x, float y) {
                   float t = std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f);
                   Rgba c = mix(rgb(0xFFFFFF), rgb(0xE9E3EE), std::clamp((y - cy + r) / (2 * r), 0.0f, 1.0f));
                   c.a = 0.75f * (1 - t * t * t);
                   return c;
               });
    }
    for (int i = 0; i < 26; ++i) {
        float gx = 20 + noise(i, 0, 7) * 216, gy = 24 + noise(i, 1, 7) * 150, gr = 1.5f + noise(i, 2, 7) * 2;
        p.fill([=](float x, float y) { return circle(x, y, gx, gy, gr); }, Rgba{1, 1, 1, 0.7f});
    }
    return p;
}

// Soap bubbles: clear middles, rims shifting from pink to blue to mint, a bright highlight.
Picture bubbles() {
    Picture p(128, 128);
    const float list[][3] = {{44, 72, 26}, {86, 44, 18}, {94, 90, 20}, {28, 30, 10},
                             {62, 110, 9}, {112, 20, 8}, {16, 104, 7}};
    for (const auto& b : list) {
        float cx = b[0], cy = b[1], r = b[2];
        p.fill([=](float x, float y) { return circle(x, y, cx, cy, r); },
               [=](float x, float y) {
                   float t = std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f);
                   float a = (std::atan2(y - cy, x - cx) + kPi) / (2 * kPi);
                   Rgba c = a < 0.5f ? mix(rgb(0xF8BBD0), rgb(0xB3E5FC), a * 2)
                                     : mix(rgb(0xB3E5FC), rgb(0xC8F7DC), a * 2 - 1);
                   c.a = 0.14f + 0.8f * std::pow(t, 5);
                   return c;
               });
        p.fill([=](float x,
                   float y) { return ellipse(x, y, cx - r * 0.4f, cy - r * 0.42f, r * 0.24f, r * 0.14f); },
               Rgba{1, 1, 1, 0.85f});
        p.fill([=](float x, float y) { return circle(x, y, cx + r * 0.45f, cy + r * 0.4f, r * 0.08f); },
               Rgba{1, 1, 1, 0.6f});
    }
    return p;
}

// A baby rattle: a striped ball on a handle with a round end.
Picture rattle() {
    Picture p(128, 128);
    softShape(
        p, [](float x, float y, float in) { return segment(x, y, 62, 64, 100, 102, 7 - in); }, 0x7DB7F0, 58,
        108);
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 104, 106, 12 - in); }, 0xF79AB0, 94, 118, 2);
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 66, 68, 9 - in); }, 0xFFD25E, 59, 77, 2);
    softShape(
        p, [](float x, float y, float in) { return circle(x, y, 46, 46, 32 - in); }, 0xFFD25E, 14, 78);
    p.fill(
        [](float x, float y) {
            return std::max(circle(x, y, 46, 46, 29), std::fabs(std::fmod(x - y + 200, 24.0f) - 12) - 5);
        },
        [](float, float y) { return mix(shade(rgb(0xF79AB0), 1.1f), rgb(0xF79AB0), (y - 14) / 64); });
    p.fill([](float x, float y) { return ellipse(x, y, 36, 30, 11, 6); }, Rgba{1, 1, 1, 0.4f});
    return p;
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
    {"nappy", "🩲"}, {"safety_pin", "🧷"}, {"tear", "💧"}, {"sparkles", "✨"},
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
    {"camera", "📷"}, {"party", "🎉"}, {"hand_pointer", "👆"},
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

// The home room's machine, glass, music player, mother's features and helpers.
const DrawnPicture kHomeRoom[] = {
    {"mixture_machine", mixtureMachine},
    {"machine_lid", machineLid},
    {"juice_fill", juiceFill},
    {"glass_empty", glassEmpty},
    {"apple_slices", appleSlices},
    {"orange_slices", orangeSlices},
    {"banana_slices", bananaSlices},
    {"music_player", musicPlayer},
    {"player_panel", playerPanel},
    {"player_next", playerButton(0xF4F0F8, rgb(kSymbol), nextSymbol)},
    {"player_back", playerButton(0xF4F0F8, rgb(kSymbol), backSymbol)},
    {"player_vol_up", playerButton(0xF4F0F8, rgb(kSymbol), plusSymbol)},
    {"player_vol_down", playerButton(0xF4F0F8, rgb(kSymbol), minusSymbol)},
    {"player_stop", playerButton(0xF07C98, rgb(0xFFFFFF), stopSymbol)},
    {"player_pressed", playerPressed},
    {"volume_bar", volumeBar},
    {"progress_track", progressTrack},
    {"progress_fill", progressFill},
    {"glow", glow},
    {"fade_black", plain(0x000000)},
    {"white_square", plain(0xFFFFFF)},
    {"closed_eyes", closedEyes},
    {"lips_normal", lipsNormal},
    {"lips_big_smile", lipsBigSmile},
    {"lips_drink", lipsDrink},
    {"lips_odd", lipsOdd},
    {"lips_smile", lipsSmile},
};

// Hint cards: what is held, and the emoji of where it goes (none: the mixture machine).
struct HintPicture {
    const char* name;
    const char* item;
    const char* target;
};
const HintPicture kHints[] = {
    {"hint_cake", "🍰", "👄"},
    {"hint_pill", "💊", "👄"},
    {"hint_headphones", "🎧", "🤰"},
    {"hint_fruit", "🍎", nullptr},
};

// The rhymes' pictures, in the rhymes' order.
struct RhymePicture {
    const char* name;
    const char* glyph;
    int hue;
};
const RhymePicture kRhymes[] = {
    {"rhyme_star", "⭐", 0xCFE3FF},
    {"rhyme_lamb", "🐑", 0xD4F2C4},
    {"rhyme_bell", "🔔", 0xFFE1C7},
};

// The clinic's chair, cylinder, tools as held and as in use, monitors, cables, tray and panel.
const DrawnPicture kClinic[] = {
    {"clinic_chair", clinicChair},
    {"oxygen_cylinder", oxygenCylinder},
    {"mask_on_face", maskOnFace},
    {"bp_cuff", bpCuff},
    {"bp_on_arm", bpOnArm},
    {"bp_monitor", bpMonitor},
    {"stetho_display", stethoDisplay},
    {"stetho_on_belly", stethoOnBelly},
    {"gel_blob", gelBlob},
    {"ultrasound_probe", ultrasoundProbe},
    {"ultrasound_monitor", ultrasoundMonitor},
    {"ultrasound_picture", ultrasoundPicture},
    {"cable_short", coiledCable(128, 64)},
    {"cable_long", coiledCable(256, 64)},
    {"congrats_panel", congratsPanel},
    {"tool_tray", toolTray},
    {"hand_collider_arm", handColliderArm},
};

// The baby room's body and nappy, pacifier, bottle, toy and effects.
const DrawnPicture kBabyRoom[] = {
    {"baby_body", babyBody},
    {"nappy_wet", nappyWet},
    {"pacifier", pacifier},
    {"pacifier_in_mouth", pacifierInMouth},
    {"bottle_in_mouth", bottleInMouth},
    {"powder_cloud", powderCloud},
    {"bubbles", bubbles},
    {"baby_closed_eyes", babyClosedEyes},
    {"rattle", rattle},
    {"glow_pink", radialGlow(0xFFE1EC, 0xF48FB1)},
};

// The baby's faces, drawn on the baby emoji so that each lines up with `baby`.
struct FacePicture {
    const char* name;
    Picture (*draw)(const EmojiFont&);
};
const FacePicture kBabyFaces[] = {
    {"baby_face_normal", babyFaceNormal},
    {"baby_cry_face", babyCryFace},
    {"baby_drink_face", babyDrinkFace},
};

// The care rooms' hint cards: what is held and where it goes, each an emoji or a drawing.
struct HintArt {
    const char* glyph = nullptr;
    Picture (*draw)() = nullptr;
};
struct CareHintPicture {
    const char* name;
    HintArt item, target;
};
const CareHintPicture kCareHints[] = {
    {"hint_mask", {nullptr, maskOnFace}, {"👄"}},
    {"hint_bp", {nullptr, bpCuff}, {"💪"}},
    {"hint_stetho", {"🩺"}, {"🤰"}},
    {"hint_gel", {"🧴"}, {"🤰"}},
    {"hint_ultrasound", {nullptr, ultrasoundProbe}, {"🤰"}},
    {"hint_milk", {"🍼"}, {"👄"}},
    {"hint_diaper", {"🩲"}, {nullptr, nappyWet}},
    {"hint_pacifier", {nullptr, pacifier}, {"👄"}},
    {"hint_tissue", {"🧻"}, {"😭"}},
    {"hint_powder", {"✨"}, {"👶"}},
};

Picture hintArt(const EmojiFont& font, const HintArt& a) {
    return a.glyph ? font.glyph(a.glyph) : trimmed(a.draw());
}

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
    for (const DrawnPicture& d : kHomeRoom) save(out, d.name, d.draw(), d.border);
    const Picture machine = mixtureMachine();
    const Target toMachine = [&machine](Picture& p, float x0, float y0, float size) {
        p.paste(machine, x0, y0, size, size);
    };
    for (const HintPicture& h : kHints)
        save(out, h.name, hintCard(font.glyph(h.item), h.target ? emojiTarget(font, h.target) : toMachine));
    for (const RhymePicture& r : kRhymes) save(out, r.name, rhymePicture(font, r.glyph, r.hue));
    for (const DrawnPicture& d : kClinic) save(out, d.name, d.draw(), d.border);
    for (const DrawnPicture& d : kBabyRoom) save(out, d.name, d.draw(), d.border);
    for (const FacePicture& f : kBabyFaces) save(out, f.name, f.draw(font));
    for (const CareHintPicture& h : kCareHints) {
        const Picture target = hintArt(font, h.target);
        save(out, h.name,
             hintCard(hintArt(font, h.item), [&target](Picture& p, float x0, float y0, float size) {
                 p.paste(target, x0, y0, size, size);
             }));
    }
}

}  // namespace art
