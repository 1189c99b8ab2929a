// Texture, Texture2D: pictures with a CPU-side RGBA pixel buffer. Render textures (with blits
// through shader passes) build on Texture.
//
// Manifest entry (section "textures"): { "file": "art/room.png" } or { "size": [w, h],
// "color": [r, g, b, a] } for a flat one.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Mathf.h"

namespace ovalune {

class Texture : public Asset {
public:
    static constexpr const char* kAssetKind = "textures";
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    int width_ = 0, height_ = 0;
};

class Texture2D : public Texture {
public:
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::clear());
    /// Resizes, keeping nothing of the old pixels.
    void resize(int width, int height, Color fill = Color::clear());

    /// Pixel (0,0) is bottom-left. Out-of-range reads give clear, writes are ignored.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// Bilinear sample at normalised coordinates, clamped to the edges.
    Color getPixelBilinear(float u, float v) const;
    /// Row-major from the bottom row, 4 floats per pixel.
    const std::vector<Color>& pixels() const { return pixels_; }
    std::vector<Color>& pixels() { return pixels_; }
    /// Counts up on every change (the window re-uploads a changed texture).
    std::uint64_t version() const { return version_; }
    void apply() { ++version_; }

private:
    std::vector<Color> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace ovalune
