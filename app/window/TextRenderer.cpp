// TextRenderer: layout and rasterising of text blocks.
#include "app/window/TextRenderer.h"

#include <SDL2/SDL.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";
// endFrame looks only on every 60th frame, so a block goes after 121 to 180 frames without use.
// Fonts get five times this limit.
constexpr std::int64_t kUnusedFrames = 120;
// Longest side of a block's texture, in pixels. build clamps both sides to it and plot drops the
// pixels that fall outside.
constexpr int kMaxSide = 8192;

std::vector<std::string> splitLines(const std::string& s) {
    // Starts with one empty line, so the result is never empty and build can count on lines.size()
    // - 1. "a\r\nb\n" gives "a", "b" and "": a trailing line break adds an empty line that takes
    // up height.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

std::string lower(std::string s) {
    // Goes through unsigned char because std::tolower is undefined for negative values, which the
    // bytes of UTF-8 text can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A family name as compared: lower case without spaces, dashes or underscores ("DejaVuSans" is
// "DejaVu Sans").
std::string familyKey(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(c));
    return out;
}

// Splits "DejaVuSans-Bold" into its family and whether it asks for the bold face.
std::pair<std::string, bool> splitBold(const std::string& name) {
    std::string family = name;
    const std::string l = lower(name);
    if (l.ends_with("bold")) {
        // Lowering keeps the length, so the four letters found in l are cut from the original
        // spelling. "DejaVuSans-Bold" becomes "DejaVuSans-", then the loop takes off the dash. The
        // name "Bold" alone leaves an empty family, which fontFile turns into the bold default
        // face.
        family.resize(name.size() - 4);
        while (!family.empty() && (family.back() == ' ' || family.back() == '-' || family.back() == '_'))
            family.pop_back();
        return {family, true};
    }
    return {family, false};
}

}  // namespace

std::string TextRenderer::stripMarkup(const std::string& text) {
    static const char* kTags[] = {"b", "i", "color", "size", "material", "quad"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                // The tag's name is what stands before the first '=' or space, without a leading
                // slash: "color=red" and "/color" both give "color". Unknown names and a '<' that
                // is never closed stay in the text. In "a < b <color=red>x" the first '<' pairs
                // with the far '>', gives an empty name and is kept; the scan moves on by one
                // character, so the real tag is still found and the result is "a < b x".
                std::string tag = lower(text.substr(i + 1, close - i - 1));
                if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
                std::string name = tag.substr(0, tag.find_first_of("= "));
                if (std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags)) {
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

TextRenderer::TextRenderer() {
    // A failed start is not fatal: font() then returns null for every request and build draws bars
    // instead.
    ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ttfReady_) Log::write(std::string("Window: SDL2_ttf did not start (") + TTF_GetError() + "); texts show as bars");
}

TextRenderer::~TextRenderer() {
    for (auto& [_, e] : blocks_)
        if (e.gl.id) glDeleteTextures(1, &e.gl.id);
    // Fonts must be closed before TTF_Quit, which shuts down the library they belong to. The
    // textures above need the GL context to be current.
    for (auto& [_, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfReady_) TTF_Quit();
}

std::string TextRenderer::systemFontFile(const std::string& family, bool bold) {
    // fontconfig loads its configuration on first use and keeps it to the end; FcFini at exit
    // gives it back, so the process ends with nothing of it left (no leak report).
    static const struct FontconfigAtExit {
        ~FontconfigAtExit() { FcFini(); }
    } atExit;
    FcPattern* want = FcPatternCreate();
    if (!want) return {};
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(want, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: the first applies the user's
    // configuration rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    if (!match) return {};
    // fontconfig always offers its nearest font; only one of the family asked for counts.
    std::string file;
    const std::string key = familyKey(family);
    FcChar8* value = nullptr;
    bool sameFamily = false;
    // A font can carry several family names, so each is compared until one fits or the list ends.
    // Asking for "Arial" and being offered "DejaVu Sans" compares "arial" with "dejavusans" and
    // leaves the file empty. Only the family is checked, so the weight may differ from the one
    // asked for.
    for (int i = 0; !sameFamily && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        sameFamily = familyKey(reinterpret_cast<const char*>(value)) == key;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        file = reinterpret_cast<const char*>(value);
    // The strings in value belong to the pattern, so the path had to be copied into file before
    // this call.
    FcPatternDestroy(match);
    return file;
}

std::string TextRenderer::fontFile(const std::string& name) {
    // Empty results are remembered too, so the lookup and its log lines happen once per name. A
    // font installed later is not noticed by this object for a name already looked up.
    if (auto it = fontFiles_.find(name); it != fontFiles_.end()) return it->second;
    std::string file;
    if (!name.empty() && Engine::running()) {
        std::filesystem::path own = Engine::current().contentDir() / "fonts" / (name + ".ttf");
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) file = own.string();
    }
    auto [family, bold] = splitBold(name);
    if (file.empty() && !family.empty()) {
        file = systemFontFile(family, bold);
        // Stays quiet when the missing family is the default itself, since the next step looks for
        // it again and logs that case.
        if (file.empty() && familyKey(family) != familyKey(kDefaultFamily))
            Log::write("Window: no font named '" + name + "' (neither content/fonts/" + name +
                       ".ttf nor an installed font of that family); using DejaVu Sans");
    }
    if (file.empty()) {
        // The fallback keeps the weight asked for: an unknown "Foo-Bold" ends up as bold DejaVu
        // Sans.
        file = systemFontFile(kDefaultFamily, bold);
        if (file.empty())
            Log::write(std::string("Window: fontconfig finds no font of the family DejaVu Sans") +
                       (bold ? " (bold)" : "") + "; texts show as bars (install fonts-dejavu-core)");
    }
    fontFiles_[name] = file;
    return file;
}

TTF_Font* TextRenderer::font(const std::string& name, int pixelSize) {
    if (!ttfReady_) return nullptr;
    std::string file = fontFile(name);
    if (file.empty()) return nullptr;  // said once, when the name was looked up
    // Keyed by file and size, so different names that lead to the same file share one open font.
    FontEntry& f = fonts_[{file, pixelSize}];
    f.lastUsed = frame_;
    if (f.font) return f.font;
    // A file that once failed to open is not tried again at any size, which keeps the log to one
    // line per file.
    if (reported_.count(file)) return nullptr;
    f.font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f.font) {
        reported_.insert(file);
        Log::write("Window: cannot open the font " + file + " (" + TTF_GetError() +
                   "); texts show as bars (install fonts-dejavu-core)");
    }
    return f.font;
}

TextRenderer::Block TextRenderer::render(const Request& r) {
    // Everything in the request that changes the picture must be part of this key, or two
    // different requests would share one texture. The unit separator keeps neighbouring fields
    // apart, so text "a1" with font "b" differs from text "a" with font "1b".
    std::string key = r.text + '\x1f' + r.font + '\x1f' + std::to_string(r.pixelSize) + '\x1f' +
                      std::to_string(r.wrapWidth) + '\x1f' + std::to_string(static_cast<int>(r.align)) + '\x1f' +
                      std::to_string(r.lineSpacing) + (r.richText ? "r" : "p");
    auto it = blocks_.find(key);
    if (it == blocks_.end()) it = blocks_.emplace(key, build(r)).first;
    it->second.lastUsed = frame_;
    const Entry& e = it->second;
    // The pointer leads into blocks_, whose elements stay in place when the map grows. It holds
    // until endFrame drops the block, so callers should ask again each frame and not keep it.
    return {e.gl.id ? &e.gl : nullptr, e.width, e.height};
}

TextRenderer::Entry TextRenderer::build(const Request& r) {
    Entry e;
    std::string text = r.richText ? stripMarkup(r.text) : r.text;
    if (text.empty()) return e;
    const int px = std::clamp(r.pixelSize, 2, 512);
    TTF_Font* f = font(r.font, px);

    auto measure = [&](const std::string& s) {
        if (s.empty()) return 0;
        // Without a font each byte counts as 0.55 em: four bytes at 20 pixels measure 44.
        if (!f) return static_cast<int>(std::lround(px * 0.55 * s.size()));
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    };
    // Word wrap: a word wider than the line stays whole on a line of its own.
    std::vector<std::string> lines;
    for (const std::string& para : splitLines(text)) {
        if (r.wrapWidth <= 0 || measure(para) <= r.wrapWidth) {
            lines.push_back(para);
            continue;
        }
        std::string line;
        std::size_t i = 0;
        // Runs up to and including para.size(), so a trailing space still yields its last, empty
        // word; setting i to sp + 1 then ends the loop. With no font at 10 pixels and a wrap width
        // of 50, "aaa bbb ccc" measures 61: "aaa bbb" fits with 39, adding "ccc" does not, so it
        // starts the second line.
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            std::string word = para.substr(i, sp - i);
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(tryLine) > r.wrapWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            i = sp + 1;
        }
        lines.push_back(line);
    }

    const int skip = f ? TTF_FontLineSkip(f) : static_cast<int>(std::lround(px * 1.17));
    const int lineHeight = f ? TTF_FontHeight(f) : skip;
    // At least 1, so a zero or negative line spacing cannot stack all lines on one row or make the
    // height shrink.
    const int step = std::max(1, static_cast<int>(std::lround(skip * r.lineSpacing)));
    std::vector<int> widths;
    // Starts at 1 because a text of line breaks only has no measured width, and the texture still
    // needs a column.
    int width = 1;
    for (const std::string& l : lines) {
        widths.push_back(measure(l));
        width = std::max(width, widths.back());
    }
    // The last line adds its full height instead of a step: three lines with a step of 30 and a
    // line height of 18 give 78.
    int height = step * static_cast<int>(lines.size() - 1) + lineHeight;
    width = std::min(width, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);

    // Rows top-down while composing; flipped on upload.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    auto plot = [&](int x, int y, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8) {
        // Clipping happens here, so the callers may pass positions outside the picture. A
        // right-aligned line of 9000 pixels in a picture cut to 8192 starts at x = -808.
        if (x < 0 || y < 0 || x >= width || y >= height || a8 == 0) return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = r8;
        p[1] = g8;
        p[2] = b8;
        // Lines overlap when the spacing is small; keeping the larger alpha stops a glyph's faint
        // edge from erasing the line drawn before it.
        p[3] = std::max(p[3], a8);
    };
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::string& l = lines[li];
        if (l.empty()) continue;
        int x0 = r.align == Align::Left ? 0 : r.align == Align::Center ? (width - widths[li]) / 2 : width - widths[li];
        int y0 = static_cast<int>(li) * step;
        if (!f) {
            // Placeholder bars: one per character that is not a space.
            int cw = std::max(1, static_cast<int>(std::lround(px * 0.55)));
            for (std::size_t c = 0; c < l.size(); ++c) {
                if (l[c] == ' ') continue;
                // A bar covers the middle three fifths of the line, rows 4 to 15 of 20, and leaves
                // one pixel free on each side of its cell so that neighbours stay apart.
                for (int y = y0 + lineHeight / 5; y < y0 + lineHeight * 4 / 5; ++y)
                    for (int x = x0 + static_cast<int>(c) * cw + 1; x < x0 + static_cast<int>(c + 1) * cw - 1; ++x)
                        plot(x, y, 255, 255, 255, 150);
            }
            continue;
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
        // A line that fails to render is left blank; the others keep their places because y0
        // depends on the index alone.
        if (!s) continue;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
        SDL_FreeSurface(s);
        if (!c) continue;
        SDL_LockSurface(c);
        for (int y = 0; y < c->h; ++y) {
            // Rows are found through pitch, since a surface may pad them beyond w * 4 bytes.
            const std::uint8_t* row = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
            for (int x = 0; x < c->w; ++x) {
                const std::uint8_t* p = row + x * 4;
                plot(x0 + x, y0 + y, p[0], p[1], p[2], p[3]);
            }
        }
        SDL_UnlockSurface(c);
        SDL_FreeSurface(c);
    }
    std::vector<std::uint8_t> flipped(rgba.size());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y) * rowBytes], rowBytes,
                    &flipped[static_cast<std::size_t>(height - 1 - y) * rowBytes]);

    glGenTextures(1, &e.gl.id);
    glBindTexture(GL_TEXTURE_2D, e.gl.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps, and with none uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    e.gl.width = e.width = width;
    e.gl.height = e.height = height;
    return e;
}

void TextRenderer::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            if (it->second.gl.id) glDeleteTextures(1, &it->second.gl.id);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        // A font counts as used only when build asks for it, not when a cached block is drawn. It
        // can therefore close while its blocks are still on screen; they own their textures, and
        // font() opens it again for the next new text.
        if (frame_ - it->second.lastUsed > kUnusedFrames * 5) {
            if (it->second.font) TTF_CloseFont(it->second.font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ovalune
