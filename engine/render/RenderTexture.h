// RenderTexture: a texture that blits draw into, kept as a CPU pixel buffer; the active target,
// and a pool of temporaries that effects borrow for a frame or two.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

namespace ovalune {

/// Colour formats. The 8-bit ones (Default is one, as on the usual desktop hardware) clamp every
/// written channel to 0..1 and round it to 1/255; the half and float ones keep any value.
OVALUNE_ENUM(RenderTextureFormat, Default, ARGB32, ARGBHalf, ARGBFloat)

class RenderTexture : public Texture {
public:
    /// Sides below 1 or above Texture2D::kMaxSide are brought into range with a log line.
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);

    /// Depth-buffer bits (0, 16, 24); kept for the front end, nothing here tests depth.
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    bool eightBit() const { return format_ == RenderTextureFormat::Default || format_ == RenderTextureFormat::ARGB32; }

    /// Allocates the pixel buffer, cleared to transparent black. Drawing into a texture that is
    /// not created creates it first.
    void create();
    /// Frees the pixel buffer; the texture stays usable and is created again when drawn into.
    void release();
    bool isCreated() const { return created_; }

    /// Fills every pixel with `c` (the clear of a camera or of GL before drawing).
    void clear(Color c);
    /// Pixel (0,0) is bottom-left; clear when out of range or not created.
    Color getPixel(int x, int y) const;
    /// Empty until created.
    const std::vector<Color>& pixels() const { return pixels_; }
    /// Takes `pixels` (width × height) as the new content, in the format's precision; the old
    /// buffer is handed back in `pixels` for reuse.
    void storePixels(std::vector<Color>& pixels);
    /// Counts up on every change of the content.
    std::uint64_t version() const { return version_; }

    /// Where drawing without an explicit target goes; null is the screen.
    static std::shared_ptr<RenderTexture> active();
    static void setActive(const std::shared_ptr<RenderTexture>& rt);

    /// A free pooled texture of exactly that size, depth and format, or a new one. Give it back
    /// with releaseTemporary; free ones unused for kTemporaryFrames frames are dropped.
    static std::shared_ptr<RenderTexture> getTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default);
    /// Returns a temporary to the pool. A texture that is not a borrowed temporary is refused with a log line.
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    /// Temporaries the pool holds, borrowed or free.
    static int temporaryCount();
    static constexpr int kTemporaryFrames = 15;

private:
    std::vector<Color> pixels_;
    int depth_ = 0;
    RenderTextureFormat format_ = RenderTextureFormat::Default;
    bool created_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace ovalune
