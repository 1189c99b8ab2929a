// Sprite: named pictures from the asset manifests.
#include "engine/render/Sprite.h"

#include <array>
#include <fstream>

namespace ovalune {

// Builds sprites from manifest entries and gives their local bounds. Loading checks each value as
// it goes and throws ContentError at the first bad one, so a sprite is returned complete or not at
// all. The rect is settled before the border, because the border is measured against it.
OVALUNE_REGISTER_ASSET(Sprite)

namespace {
template <std::size_t N>
std::array<float, N> numbers(const Json& j, const char* key, const std::string& name) {
    std::array<float, N> out{};
    if (!j.is_array() || j.size() != N)
        throw ContentError("sprite '" + name + "': \"" + key + "\" must be an array of " + std::to_string(N) + " numbers");
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw ContentError("sprite '" + name + "': \"" + key + "\" holds a non-number");
        out[i] = j[i].get<float>();
    }
    return out;
}
}  // namespace

// Reads the fixed first 24 bytes: 8 of signature, 4 of chunk length, the type "IHDR", then width
// at 16 and height at 20. A shorter file fails. `width` and `height` may already be overwritten
// when the size check returns false.
bool readPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return false;
    // PNG stores integers big-endian: bytes 0, 0, 1, 0 give 256. A set top bit comes out negative
    // and fails the check below.
    auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

std::shared_ptr<Asset> Sprite::load(const std::string& name, const Json& def, const std::filesystem::path& contentDir) {
    if (!def.is_object()) throw ContentError("sprite '" + name + "' must be an object");
    auto s = std::make_shared<Sprite>();
    s->texture = def.value("texture", std::string());
    if (def.contains("pixelsPerUnit")) {
        // Zero is refused because size() divides by this value.
        if (!def["pixelsPerUnit"].is_number() || def["pixelsPerUnit"].get<float>() <= 0)
            throw ContentError("sprite '" + name + "': \"pixelsPerUnit\" must be a positive number");
        s->pixelsPerUnit = def["pixelsPerUnit"].get<float>();
    }
    if (def.contains("rect")) {
        auto r = numbers<4>(def["rect"], "rect", name);
        s->rect = Rect(r[0], r[1], r[2], r[3]);
    } else if (def.contains("size")) {
        auto r = numbers<2>(def["size"], "size", name);
        s->rect = Rect(0, 0, r[0], r[1]);
    } else {
        int w = 0, h = 0;
        if (s->texture.empty() || !readPngSize(contentDir / s->texture, w, h))
            throw ContentError("sprite '" + name + "' has no \"rect\" or \"size\" and its texture '" + s->texture +
                               "' is not a readable PNG");
        s->rect = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    }
    if (s->rect.width <= 0 || s->rect.height <= 0) throw ContentError("sprite '" + name + "' has an empty rect");
    if (def.contains("pivot")) {
        auto p = numbers<2>(def["pivot"], "pivot", name);
        s->pivot = {p[0], p[1]};
    }
    if (def.contains("border")) {
        auto b = numbers<4>(def["border"], "border", name);
        // Opposite sides may meet but not overlap: in a rect 128 wide, left 64 and right 64 pass,
        // 65 and 64 throw.
        if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > s->rect.width || b[1] + b[3] > s->rect.height)
            throw ContentError("sprite '" + name + "': \"border\" must be four non-negative numbers that fit in its rect");
        s->border = {b[0], b[1], b[2], b[3]};
    }
    if (def.contains("color")) {
        auto c = numbers<4>(def["color"], "color", name);
        s->placeholder = {c[0], c[1], c[2], c[3]};
    }
    return s;
}

Bounds Sprite::bounds() const {
    glm::vec2 sz = size();
    // Puts the pivot at the local origin: 100x100 pixels at 100 per unit with pivot (0.5, 0.5)
    // span -0.5 to 0.5 on both axes.
    glm::vec2 lo = -pivot * sz;
    Bounds b;
    b.setMinMax(glm::vec3(lo, 0), glm::vec3(lo + sz, 0));
    return b;
}

}  // namespace ovalune
