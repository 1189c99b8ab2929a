// Texture, Texture2D: pictures with a CPU-side RGBA pixel buffer. Render textures (with blits
// through shader passes) build on Texture.
//
// Manifest entry (section "textures"): { "file": "art/room.png" } or { "size": [w, h],
// "color": [r, g, b, a] } for a flat one.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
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

/// Read access to the CPU pixels of any texture that keeps them (Texture2D, a created
/// RenderTexture), for shader passes, blits and captures. Valid until those pixels are replaced.
struct PixelView {
    int width = 0, height = 0;
    const Color* data = nullptr;  // row-major from the bottom row

    /// The view of a Texture2D or a created RenderTexture; empty for null or anything else.
    static PixelView of(const Texture* texture);
    explicit operator bool() const { return data != nullptr && width > 0 && height > 0; }
    /// Clamped to the edges, as a sampler in clamp mode reads; clear when empty.
    Color at(int x, int y) const;
    /// Bilinear at normalised coordinates (pixel i's centre is at (i + 0.5) / size), clamped to the edges.
    Color sample(float u, float v) const;
    Color sample(glm::vec2 uv) const { return sample(uv.x, uv.y); }
    /// (1 / width, 1 / height): one pixel in normalised coordinates.
    glm::vec2 texelSize() const;
};

class Texture2D : public Texture {
public:
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    /// Largest side and pixel count a texture may have (decoded images beyond it are refused).
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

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

    /// Replaces size and pixels with a decoded PNG image. On failure keeps everything as it was and
    /// gives the reason in `error`.
    bool loadImage(std::string_view pngBytes, std::string* error = nullptr);

private:
    std::vector<Color> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace ovalune
