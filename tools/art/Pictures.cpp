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
Picture hintCard(const EmojiFont& font, const char* item, const Target& target) {
    Picture p(256, 128);
    p.fill([](float x, float y) { return roundRect(x, y, 8, 14, 250, 126, 26); }, Rgba{0, 0, 0, 0.16f});
    p.fill([](float x, float y) { return roundRect(x, y, 4, 4, 252, 120, 26); }, rgb(0xE7B9C9));
    p.fill([](float x, float y) { return roundRect(x, y, 10, 10, 246, 114, 20); },
           [](float, float y) { return mix(rgb(0xFFFBF7), rgb(0xFFF1EA), y / 128); });
    p.paste(font.glyph(item), 22, 30, 62, 62);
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
        save(out, h.name, hintCard(font, h.item, h.target ? emojiTarget(font, h.target) : toMachine));
    for (const RhymePicture& r : kRhymes) save(out, r.name, rhymePicture(font, r.glyph, r.hue));
}

}  // namespace art
