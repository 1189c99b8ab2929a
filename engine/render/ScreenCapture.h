// ScreenCapture: reading the last frame or a render texture back into a Texture2D, PNG encoding,
// and screenshot files in the data directory.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace ovalune {

class ScreenCapture {
public:
    /// The last frame shown, Screen::width() × Screen::height(): what the front end presented, or,
    /// headless (nothing draws), the clear of the main camera (its background colour; black
    /// without one). Blits to the screen draw into it.
    static std::shared_ptr<Texture2D> lastFrame();
    /// The front end hands over each finished frame here; null goes back to the headless frame.
    static void presentFrame(std::shared_ptr<Texture2D> frame);

    /// Copies `source` (pixels, origin bottom-left) of the active render texture, or of the last
    /// frame when none is active, into `into` at (destX, destY). Pixels outside either are
    /// skipped. Call into.apply() afterwards, as for any pixel change.
    static void readPixels(Texture2D& into, Rect source, int destX, int destY);
    /// A new texture holding the whole of `rt` (empty when `rt` is not created).
    static std::shared_ptr<Texture2D> capture(const RenderTexture& rt);
    /// A new texture holding the last frame.
    static std::shared_ptr<Texture2D> captureScreen();

    /// The texture as PNG bytes, 8 bits per channel, RGBA or (withAlpha false) RGB. Empty on failure.
    static std::string encodePng(const Texture2D& texture, bool withAlpha = true);
    /// Encodes and writes `texture` to `path` atomically, replacing a file of that name. On failure
    /// gives the reason in `error` and leaves any old file as it was.
    static bool writePng(const std::filesystem::path& path, const Texture2D& texture, bool withAlpha = true,
                         std::string* error = nullptr);
    /// The screenshot file name for local time `t`: "yyyy-MM-dd-HHmmss.png".
    static std::string screenshotFileName(std::time_t t);
};

}  // namespace ovalune
