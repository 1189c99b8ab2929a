// QuadBatch: batched drawing of textured triangles.
#include "app/window/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ovalune {

namespace {

// Gathers triangles in vertices_ and sends them to GL in one draw call for as long as matrix, clip
// and texture stay the same. Whatever changes one of these flushes first, so pending triangles are
// drawn with the state they were added under. Adding only appends, so the caller must flush after
// the last triangle. init has to succeed before anything is drawn.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

QuadBatch::~QuadBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool QuadBatch::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);
    return true;
}

void QuadBatch::begin(const glm::mat4& matrix) {
    // Has to precede the new matrix, which would otherwise move the triangles still waiting.
    flush();
    matrix_ = matrix;
    clip_.reset();
    // Done even if clip_ was already empty, since other drawing code may have left the scissor
    // test on.
    glDisable(GL_SCISSOR_TEST);
}

void QuadBatch::setClip(std::optional<Rect> pixels) {
    // Compares with the batch's own record, not GL's state, so nothing else may change the scissor
    // between begin and the last flush.
    if (pixels == clip_) return;
    flush();
    clip_ = pixels;
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outwards so that partly covered pixels stay visible: x from 10.4 to 20.2 gives 10
        // to 21, a width of 11. The width and height stop at 0 because glScissor rejects negative
        // ones.
        int x0 = static_cast<int>(std::floor(clip_->x)), y0 = static_cast<int>(std::floor(clip_->y));
        int x1 = static_cast<int>(std::ceil(clip_->xMax())), y1 = static_cast<int>(std::ceil(clip_->yMax()));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void QuadBatch::useTexture(const GlTexture& texture) {
    // flush binds texture_, so the old id must still be there when it runs.
    if (texture.id != texture_) flush();
    texture_ = texture.id;
}

void QuadBatch::quad(const GlTexture& texture, const std::array<glm::vec3, 4>& c, glm::vec4 uv, Color color) {
    // Tested before useTexture, so an invisible quad does not split the batch.
    if (color.a <= 0) return;
    useTexture(texture);
    glm::vec4 col(color.r, color.g, color.b, color.a);
    BatchVertex ll{c[0], {uv.x, uv.y}, col}, ul{c[1], {uv.x, uv.w}, col}, ur{c[2], {uv.z, uv.w}, col},
        lr{c[3], {uv.z, uv.y}, col};
    // Two triangles sharing the diagonal from lower left to upper right.
    vertices_.insert(vertices_.end(), {ll, ul, ur, ll, ur, lr});
}

void QuadBatch::triangles(const GlTexture& texture, const std::vector<BatchVertex>& vertices) {
    if (vertices.empty()) return;
    useTexture(texture);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
}

void QuadBatch::flush() {
    // An empty batch leaves GL's state untouched, which makes extra flushes cheap.
    if (vertices_.empty()) return;
    program_.use();
    program_.set("uMatrix", matrix_);
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the whole buffer store, so the driver need not wait for an earlier draw still
    // reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace ovalune
