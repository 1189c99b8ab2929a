// TextureCache: the OpenGL textures of what the engine draws with: picture files named by
// sprites, the engine's CPU textures (re-uploaded when their version changes), a white texture
// for flat colours and a checker for missing pictures.
#pragma once

#include <vector>
#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Mathf.h"

namespace ovalune {

class Sprite;
class Texture;

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// 1 x 1 opaque white: flat colours draw with it.
    const GlTexture& white() const { return white_; }
    /// A grey checker: what a missing picture shows, tinted by its placeholder colour.
    const GlTexture& placeholder() const { return checker_; }

    /// The texture of an engine texture that keeps pixels (Texture2D, a created RenderTexture),
    /// uploaded again whenever its pixels changed; null when it has none.
    const GlTexture* of(const std::shared_ptr<Texture>& texture);
    /// A PNG file relative to the content folder, decoded once; null when it cannot be read
    /// (logged once per file, naming `user`).
    const GlTexture* file(const std::string& relativePath, const std::string& user);

    /// What a sprite draws with: its texture, the part of it (u0, v0, u1, v1) and a tint. A
    /// sprite without a texture file is a flat rectangle of its placeholder colour; one whose
    /// file is missing shows the checker in that colour.
    struct SpriteImage {
        const GlTexture* texture = nullptr;
        glm::vec4 uv{0, 0, 1, 1};
        Color tint = Color::white();
    };
    SpriteImage sprite(const Sprite& s);

    /// Frees the textures of engine textures that are gone or were not drawn for a while.
    void endFrame();

    /// Asked first by of(): a texture drawn on the graphics card (the water ripple's buffers)
    /// has no pixels worth uploading; null from it means "upload as usual".
    using DrawnElsewhere = std::function<const GlTexture*(const std::shared_ptr<Texture>&)>;
    void setDrawnElsewhere(DrawnElsewhere f) { drawnElsewhere_ = std::move(f); }

private:
    struct EngineEntry {
        std::weak_ptr<Texture> texture;
        GlTexture gl;
        std::uint64_t version = ~0ull;
        std::int64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, EngineEntry> engine_;
    std::map<std::string, GlTexture, std::less<>> files_;
    std::set<std::string, std::less<>> missing_;
    GlTexture white_, checker_;
    DrawnElsewhere drawnElsewhere_;
    std::int64_t frame_ = 0;
};

/// Decodes a PNG file to RGBA8 rows from the bottom up (as OpenGL takes them); false with the
/// reason in `error`.
bool decodePngFile(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height,
                   std::string& error);

}  // namespace ovalune
