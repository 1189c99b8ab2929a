// Pictures: the colour emoji font's glyphs and drawn shapes, written as content/art/*.png.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

#include "Art.h"

namespace art {

// A picture with straight (not premultiplied) alpha, row 0 at the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Picture(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
    Rgba& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }

    // Source-over blend of `c` with coverage `k` (0..1).
    void blend(int x, int y, Rgba c, float k);
    // Fills where `sdf` (signed distance in pixels, negative inside) says, anti-aliased, with
    // the colour `paint` gives for each pixel.
    void fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& paint);
    void fill(const std::function<float(float, float)>& sdf, Rgba c);
    // Draws `src` scaled into the box (x0, y0, bw, bh), keeping its aspect, by area averaging.
    void paste(const Picture& src, float x0, float y0, float bw, float bh);
};

// The colour emoji font at its one bitmap size; a font that cannot be opened is one message.
class EmojiFont {
public:
    EmojiFont();
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;
    bool ok() const { return font_ != nullptr; }
    // The glyph in colour, trimmed to its visible pixels.
    Picture glyph(const std::string& utf8) const;

private:
    TTF_Font* font_ = nullptr;
};

// Writes every picture of the catalogue under out.content/art and names it in out.sprites.
void makePictures(Output& out, const EmojiFont& font);

}  // namespace art
