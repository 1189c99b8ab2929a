// QuadBatch: textured, tinted triangles (sprites, UI, text, screen pictures) gathered and drawn
// in as few calls as the texture and clip changes allow, in the order they were added.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/window/GlProgram.h"
#include "app/window/TextureCache.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"

namespace ovalune {

struct BatchVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class QuadBatch {
public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool init(std::string& error);

    /// Starts drawing with `matrix` (positions to clip space); what was added before is drawn first.
    void begin(const glm::mat4& matrix);
    /// Clips what follows to `pixels` (window pixels, origin bottom-left); nullopt: no clip.
    void setClip(std::optional<Rect> pixels);
    /// Corners in the order lower left, upper left, upper right, lower right; uv is (u0, v0, u1, v1).
    void quad(const GlTexture& texture, const std::array<glm::vec3, 4>& corners, glm::vec4 uv, Color color);
    /// Three vertices per triangle.
    void triangles(const GlTexture& texture, const std::vector<BatchVertex>& vertices);
    /// Draws what was added.
    void flush();

private:
    void useTexture(const GlTexture& texture);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<BatchVertex> vertices_;
    GLuint texture_ = 0;
    glm::mat4 matrix_{1.0f};
    std::optional<Rect> clip_;
};

}  // namespace ovalune
