// Sprite: a named picture for 2D renderers and UI images: its size in pixels, how many pixels
// make one world unit, its pivot, and the texture file it is cut from.
//
// Manifest entry (content/assets/*.json, section "sprites"):
//   "cake": { "texture": "art/cake.png", "rect": [0, 0, 128, 96], "pixelsPerUnit": 100,
//             "pivot": [0.5, 0.5], "color": [1, 0.8, 0.6, 1] }
// "size": [w, h] may stand in for "rect" (the whole texture); without either the size is read
// from the PNG header. "color" is what the renderer draws when the texture is missing.
// "border": [left, bottom, right, top] pixels of the rect that sliced and tiled UI images keep
// at their size (the corners and edges of a frame) while the rest stretches or repeats.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"

namespace ovalune {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprites";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    std::string texture;         // path of the texture file, relative to the content folder
    Rect rect{0, 0, 100, 100};   // pixels within the texture
    float pixelsPerUnit = 100;
    glm::vec2 pivot{0.5f, 0.5f};  // normalised within rect
    Color placeholder = Color::white();
    glm::vec4 border{0.0f};       // pixels: left, bottom, right, top

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    /// Size in world units at scale 1.
    glm::vec2 size() const { return glm::vec2(rect.width, rect.height) / pixelsPerUnit; }
    /// Local bounds (z extent 0) around the pivot.
    Bounds bounds() const;
};

/// Reads the width and height from a PNG file's header; false when it is not a readable PNG.
bool readPngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace ovalune
