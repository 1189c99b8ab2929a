// UiRenderer: the user interface: canvases (images with sprites, colours and fill amounts,
// sliced and tiled frames, raw images, texts, controls tinted by their state, clipping by
// rectangle masks), legacy screen pictures, and the ads layer's pictures on top.
//
// Elements are drawn through their screen corners, so overlay, camera and world canvases all go
// the same way (a world canvas is drawn over its camera's view, without depth). Overlay canvases
// draw after every camera; the others right after their camera's world, by sorting order, when
// the canvas's layer is in that camera's culling mask.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/window/QuadBatch.h"
#include "app/window/TextRenderer.h"
#include "app/window/TextureCache.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"

namespace ovalune {

class Camera;
class Canvas;
class GUITexture;
class Graphic;
class Image;
class RawImage;
class Text;
class Transform;
struct AdPicture;

class UiRenderer {
public:
    UiRenderer(TextureCache& textures, TextRenderer& text, QuadBatch& batch)
        : textures_(textures), text_(text), batch_(batch) {}

    /// Gathers canvases, control tints and screen pictures (once a frame, before drawing).
    void collect();
    /// Canvases seen through `camera`; null: the overlay canvases. Screen pixels of a
    /// `width` × `height` window; the caller sets the full-window viewport.
    void drawCanvases(const Camera* camera, int width, int height);
    /// The legacy screen pictures (GUITexture), by their z.
    void drawScreenPictures(int width, int height);
    /// What the ads layer shows, above everything.
    void drawAds(int width, int height);

    /// A rectangle given by its screen corners (lower left, upper left, upper right, lower
    /// right): the screen point at normalised (s, t) of it.
    struct Quad {
        std::array<glm::vec2, 4> c;
        glm::vec2 at(float s, float t) const;
    };
private:
    /// Polygon (normalised points of the rectangle, first the centre, then the rim in order)
    /// covered by a radial fill.
    static std::vector<glm::vec2> radialFill(int fillMethod, int fillOrigin, bool clockwise, float amount);

    struct CanvasEntry {
        const Canvas* canvas;
        const Camera* camera;
        int order;
    };
    void drawTree(const Transform& t, const Canvas& owner, std::optional<Rect> clip, bool top);
    void drawGraphic(const Graphic& g, const std::optional<Rect>& clip);
    void drawImage(const Image& img, const Quad& q, Rect rect, Color color);
    void drawFramed(const Image& img, const TextureCache::SpriteImage& si, const Quad& q, Rect rect, Color color);
    void drawRawImage(const RawImage& img, const Quad& q, Color color);
    void drawText(const Text& txt, const Quad& q, Rect rect, Color color);
    void drawAd(const AdPicture& ad, int width, int height);
    void flatRect(Rect r, Color c);
    /// `image` as large as fits in `area`, its aspect kept, centred.
    void fittedPicture(const std::shared_ptr<Texture>& image, Rect area);
    void textIn(const std::string& s, Rect r, int px, TextRenderer::Align align, Color c, bool middle);

    TextureCache& textures_;
    TextRenderer& text_;
    QuadBatch& batch_;
    std::vector<CanvasEntry> canvases_;
    std::unordered_map<const Graphic*, Color> tints_;
    std::vector<const GUITexture*> pictures_;
};

}  // namespace ovalune
