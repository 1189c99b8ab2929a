// Texture2D: CPU pixel pictures, from PNG files or flat colours in the asset manifests.
#include "engine/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "engine/io/AtomicFile.h"
#include "engine/render/RenderTexture.h"

namespace ovalune {

// Holds CPU pixel buffers, fills them from PNG data or a flat colour, and reads them back by pixel
// or by bilinear sample. Manifest entries go through load(), which hands file bytes to loadImage()
// or calls resize() for a flat colour. Sampling goes through PixelView, a borrowed pointer and
// size that treats Texture2D and RenderTexture alike. Rows are stored bottom first throughout, and
// `version_` rises when a buffer is replaced.
OVALUNE_REGISTER_ASSET(Texture2D)

// ---- PixelView ----

PixelView PixelView::of(const Texture* texture) {
    if (auto* t = dynamic_cast<const Texture2D*>(texture)) {
        // pixels() hands out a mutable vector, so its length can stop matching the size; such a
        // texture gives an empty view instead of reads past the end.
        if (t->pixels().size() == static_cast<std::size_t>(t->width()) * t->height())
            return {t->width(), t->height(), t->pixels().data()};
    } else if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        if (rt->isCreated()) return {rt->width(), rt->height(), rt->pixels().data()};
    }
    return {};
}

Color PixelView::at(int x, int y) const {
    if (!*this) return Color::clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return data[static_cast<std::size_t>(y) * width + x];
}

// Blends the four pixels whose centres surround the point, first along x, then along y. The
// half-pixel shift puts centres on whole numbers: with width 4, u = 0.5 gives fx = 1.5, an even
// mix of pixels 1 and 2.
Color PixelView::sample(float u, float v) const {
    if (!*this) return Color::clear();
    float fx = u * width - 0.5f, fy = v * height - 0.5f;
    // floor, not a plain cast, because the coordinate can be negative: u = 0 gives fx = -0.5 and
    // x0 = -1, which at() clamps to pixel 0. A cast would round towards zero and make `tx`
    // negative.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    auto mix = [](Color p, Color q, float t) {
        return Color{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

glm::vec2 PixelView::texelSize() const {
    if (!*this) return glm::vec2(0);
    return {1.0f / width, 1.0f / height};
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, Color fill) { resize(width, height, fill); }

// Sides are clamped to 0..kMaxSide, so a negative size yields an empty texture. The version rises
// even when the size stays the same, since the content is refilled.
void Texture2D::resize(int width, int height, Color fill) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
    ++version_;
}

Color Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Leaves version() unchanged, so after a batch of writes call apply() once to mark the texture as
// changed.
void Texture2D::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

Color Texture2D::getPixelBilinear(float u, float v) const { return PixelView::of(this).sample(u, v); }

// Decodes in two steps: the header gives the size, which is checked before memory for the pixels
// is allocated. The members are assigned after the last step that can fail, which is what keeps
// the old picture intact on an error.
bool Texture2D::loadImage(std::string_view pngBytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, pngBytes.data(), pngBytes.size())) {
        // The message lives inside `img`, so it is copied before the image is freed.
        std::string why = img.message;
        png_image_free(&img);
        return fail("not a readable PNG image (" + why + ")");
    }
    // Both limits matter: 8192x2048 is exactly kMaxPixels and passes, while 8192x4096 has legal
    // sides but too many pixels. The product is taken in 64 bits.
    if (img.width > static_cast<png_uint_32>(kMaxSide) || img.height > static_cast<png_uint_32>(kMaxSide) ||
        static_cast<long long>(img.width) * img.height > kMaxPixels) {
        std::string size = std::to_string(img.width) + "x" + std::to_string(img.height);
        png_image_free(&img);
        return fail("PNG image of " + size + " pixels is larger than a texture may be");
    }
    // Set before PNG_IMAGE_SIZE, which works out the buffer size from the format: four bytes per
    // pixel here, whatever the file holds.
    img.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        std::string why = img.message;
        png_image_free(&img);
        return fail("damaged PNG image (" + why + ")");
    }
    int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
    png_image_free(&img);

    // PNG rows run top-down; ours start at the bottom.
    std::vector<Color> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // For h = 3, our row 0 comes from PNG row 2.
        const png_byte* row = rgba.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = {row[4 * x] / 255.0f, row[4 * x + 1] / 255.0f,
                                                      row[4 * x + 2] / 255.0f, row[4 * x + 3] / 255.0f};
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(px);
    ++version_;
    return true;
}

std::shared_ptr<Asset> Texture2D::load(const std::string& name, const Json& def,
                                       const std::filesystem::path& contentDir) {
    const std::string what = "texture '" + name + "'";
    if (!def.is_object()) throw ContentError(what + " must be an object");
    // Unknown keys are errors, so a misspelt "colour" is reported instead of silently giving a
    // white texture.
    for (auto it = def.begin(); it != def.end(); ++it)
        if (it.key() != "file" && it.key() != "size" && it.key() != "color")
            throw ContentError(what + ": unknown key '" + it.key() + "' (a texture has file, or size and color)");
    auto t = std::make_shared<Texture2D>();
    if (def.contains("file")) {
        if (!def["file"].is_string()) throw ContentError(what + ": \"file\" must be a path");
        if (def.contains("size") || def.contains("color"))
            throw ContentError(what + ": give either \"file\" or \"size\" and \"color\", not both");
        std::filesystem::path file = contentDir / def["file"].get<std::string>();
        std::string why;
        // A picture file beyond the largest texture's worth of bytes cannot be one we accept.
        auto bytes = readWholeFile(file, static_cast<std::size_t>(kMaxPixels) * 4 + (1 << 20), &why);
        if (!bytes) throw ContentError(what + ": " + why);
        if (!t->loadImage(*bytes, &why)) throw ContentError(what + ": " + file.string() + ": " + why);
        return t;
    }
    if (!def.contains("size")) throw ContentError(what + " needs \"file\" or \"size\"");
    const Json& size = def["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer())
        throw ContentError(what + ": \"size\" must be [width, height] in whole pixels");
    long long w = size[0].get<long long>(), h = size[1].get<long long>();
    // The sides are tested first, so the product cannot overflow by the time it is computed.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        throw ContentError(what + ": size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    Color fill = Color::white();
    if (def.contains("color")) {
        // The context carries the texture's name and the key, so the colour codec has them at hand
        // when it reports a bad value.
        ReadContext ctx;
        ctx.where = what;
        ctx.fieldPath.emplace_back("color");
        FieldCodec<Color>::read(def["color"], fill, ctx);
    }
    t->resize(static_cast<int>(w), static_cast<int>(h), fill);
    return t;
}

}  // namespace ovalune
