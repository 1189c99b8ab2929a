// TextRenderer: text as pictures: lines laid out (wrapped, aligned, spaced) and rendered with
// SDL2_ttf into white-on-transparent textures that the renderers tint.
//
// Fonts: an empty name is DejaVu Sans; content/fonts/NAME.ttf when it exists; otherwise the
// installed font of that family, found through fontconfig (a name ending in "Bold" asks for the
// bold face of the family before it); a family that is not installed is DejaVu Sans (logged once
// per name). With no font file at all, texts show as grey bars (logged once): visible, never a crash.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "app/window/TextureCache.h"

namespace ovalune {

class TextRenderer {
public:
    enum class Align { Left, Center, Right };
    struct Request {
        std::string text;
        std::string font;
        int pixelSize = 14;      // em height on the screen, pixels
        int wrapWidth = 0;       // pixels; 0: lines break only at line breaks
        Align align = Align::Left;
        float lineSpacing = 1;
        bool richText = true;    // markup tags (<b>, <color=...>, <size=...>) are left out of the picture
    };
    /// The rendered block: white glyphs on transparent, rows bottom-up. Its size is the widest
    /// line by the lines' total height.
    struct Block {
        const GlTexture* texture = nullptr;
        int width = 0, height = 0;
    };

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// The block for `r` (cached); an empty block for empty text.
    Block render(const Request& r);
    /// Frees blocks and fonts that were not used for a while.
    void endFrame();

    /// The request's text with markup tags removed.
    static std::string stripMarkup(const std::string& text);
    /// The file of the installed font of `family` ("DejaVu Sans"; spaces, dashes and case do not
    /// matter), bold or regular, through fontconfig; empty when no installed font is of that
    /// family (fontconfig's nearest other family does not count).
    static std::string systemFontFile(const std::string& family, bool bold);

private:
    struct Entry {
        GlTexture gl;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::int64_t lastUsed = 0;
    };
    TTF_Font* font(const std::string& name, int pixelSize);
    std::string fontFile(const std::string& name);
    Entry build(const Request& r);

    bool ttfReady_ = false;
    std::unordered_map<std::string, Entry> blocks_;
    std::map<std::pair<std::string, int>, FontEntry> fonts_;
    std::map<std::string, std::string> fontFiles_;
    std::set<std::string> reported_;
    std::int64_t frame_ = 0;
};

}  // namespace ovalune
