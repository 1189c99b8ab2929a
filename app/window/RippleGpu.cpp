// RippleGpu: the ripple's passes as GL programs over ping-ponged textures.
#include "app/window/RippleGpu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace ovalune {

namespace {

// One triangle over the whole target; no vertex buffer.
const char* kPassVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// What both passes share with RippleSystem's CPU programs: a texel keeps the height above rest in
// red and below rest in green, texels off the field read as rest, and the arithmetic runs in
// whole steps of the 8-bit buffers (1/255) with one rounding at the end, halves to even, as the
// CPU does, so both store the same bytes.
#define OVALUNE_RIPPLE_COMMON                                                          \
    "#version 330 core\n"                                                              \
    "out vec4 outColor;\n"                                                             \
    "float stepsAt(sampler2D t, ivec2 p) {\n"                                          \
    "    ivec2 s = textureSize(t, 0);\n"                                               \
    "    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, s))) return 0.0;\n" \
    "    vec4 c = texelFetch(t, p, 0);\n"                                              \
    "    return round(c.r * 255.0) - round(c.g * 255.0);\n"                            \
    "}\n"                                                                              \
    "vec4 encode(float steps) {\n"                                                     \
    "    float k = clamp(roundEven(steps), -255.0, 255.0);\n"                          \
    "    return vec4(max(k, 0.0) / 255.0, max(-k, 0.0) / 255.0, 0.0, 1.0);\n"          \
    "}\n"

// Pass 0: a rounded bump of radius "_DropSize" texels at "_MousePos".xy, added to the source.
const char* kDropFragment = OVALUNE_RIPPLE_COMMON R"(
uniform sampler2D uSource;
uniform vec2 uSize;
uniform vec4 uMousePos;
uniform float uDropSize;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float h = stepsAt(uSource, p);
    float radius = max(uDropSize, 0.5);
    float d = length(vec2(p) + 0.5 - uMousePos.xy * uSize);
    if (d < radius) h += 0.5 * 255.0 * (1.0 + cos(3.14159265 * d / radius));
    outColor = encode(h);
}
)";

// Pass 1: the wave step from the newer state (the source) against the older one ("_PrevTex").
const char* kStepFragment = OVALUNE_RIPPLE_COMMON R"(
uniform sampler2D uSource;
uniform sampler2D uPrev;
uniform bool uHasPrev;
uniform float uDamping;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float keep = clamp(uDamping, 0.0, 1.0);
    float sides = (stepsAt(uSource, p - ivec2(1, 0)) + stepsAt(uSource, p + ivec2(1, 0))) +
                  (stepsAt(uSource, p - ivec2(0, 1)) + stepsAt(uSource, p + ivec2(0, 1)));
    float prev = uHasPrev ? stepsAt(uPrev, p) : 0.0;
    outColor = encode((sides * 0.5 - prev) * keep);
}
)";

// The water picture: calm water is a mid blue; a slope facing the sun turns towards white, one
// facing away towards deep blue, so a ring shows as a bright band beside a dark one. The field's
// u runs along the surface's x and v along its z, as the pond's mesh lays it.
const char* kShadeFragment = OVALUNE_RIPPLE_COMMON R"(
uniform sampler2D uHeights;
const vec3 kSun = vec3(0.321, 0.766, -0.557);  // towards the renderer's fixed sun
const vec3 kCalm = vec3(0.36, 0.62, 0.86), kCrest = vec3(0.93, 0.97, 1.0), kTrough = vec3(0.12, 0.3, 0.55);
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float dx = (stepsAt(uHeights, p + ivec2(1, 0)) - stepsAt(uHeights, p - ivec2(1, 0))) / 255.0;
    float dz = (stepsAt(uHeights, p + ivec2(0, 1)) - stepsAt(uHeights, p - ivec2(0, 1))) / 255.0;
    vec3 n = normalize(vec3(-dx * 6.0, 1.0, -dz * 6.0));
    float s = (dot(n, kSun) - kSun.y) * 3.0 + stepsAt(uHeights, p) / 255.0 * 0.6;
    vec3 c = s >= 0.0 ? mix(kCalm, kCrest, min(s, 1.0)) : mix(kCalm, kTrough, min(-s, 1.0));
    outColor = vec4(c, 1.0);
}
)";

#undef OVALUNE_RIPPLE_COMMON

/// The GL state a pass changes, put back afterwards: passes run in the middle of a frame's
/// update or draw, and whoever drew before expects its state.
struct SavedState {
    GLint drawFbo = 0, readFbo = 0, program = 0, vao = 0, activeTexture = 0, tex0 = 0, tex1 = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean depth = GL_FALSE, blend = GL_FALSE, scissor = GL_FALSE, cull = GL_FALSE;

    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex1);
        glGetIntegerv(GL_VIEWPORT, viewport);
        depth = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
    }
    ~SavedState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex1));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex0));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        auto put = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        put(GL_DEPTH_TEST, depth);
        put(GL_BLEND, blend);
        put(GL_SCISSOR_TEST, scissor);
        put(GL_CULL_FACE, cull);
    }
};

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

RippleGpu::~RippleGpu() {
    if (RippleSystem::backend() == this) RippleSystem::useBackend(nullptr);
    for (auto& [_, b] : buffers_) {
        freeTarget(b.heights);
        freeTarget(b.shaded);
    }
    for (auto& [_, t] : scratch_) freeTarget(t);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void RippleGpu::init() {
    if (!vao_) glGenVertexArrays(1, &vao_);
    std::string error;
    stepReady_ = drop_.build(kPassVertex, options_.dropFragment ? options_.dropFragment : kDropFragment, error) &&
                 step_.build(kPassVertex, options_.stepFragment ? options_.stepFragment : kStepFragment, error);
    if (!stepReady_)
        Log::write("Window: the water ripple's shaders did not build (" + error +
                   "); its waves are worked out on the CPU");
    shadeReady_ = shade_.build(kPassVertex, kShadeFragment, error);
    if (!shadeReady_)
        Log::write("Window: the water's shading did not build (" + error + "); the height field is drawn as it is");
}

bool RippleGpu::makeTarget(Target& t, int width, int height, GLenum format) {
    freeTarget(t);
    SavedState keep;
    // Errors left by earlier calls are not this target's: clear them before judging it.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glGenTextures(1, &t.gl.id);
    glBindTexture(GL_TEXTURE_2D, t.gl.id);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    t.gl.width = width;
    t.gl.height = height;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gl.id, 0);
    bool ok = glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) freeTarget(t);
    return ok;
}

void RippleGpu::freeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.gl.id) glDeleteTextures(1, &t.gl.id);
    t = {};
}

RippleGpu::Buffer* RippleGpu::buffer(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return nullptr;
    Buffer& b = buffers_[rt.get()];
    if (b.texture.lock() != rt) {  // a new buffer, or a dead one's address reused
        freeTarget(b.heights);
        freeTarget(b.shaded);
        b = Buffer{};
        b.texture = rt;
    }
    if (b.failed) return nullptr;
    if (!b.heights.fbo) {
        if (!makeTarget(b.heights, rt->width(), rt->height(), options_.targetFormat)) {
            if (!targetSaid_)
                Log::write("Window: no render target of " + std::to_string(rt->width()) + "x" +
                           std::to_string(rt->height()) + " for the water ripple; its waves are worked out on the CPU");
            targetSaid_ = true;
            b.failed = true;
            return nullptr;
        }
        b.cpuVersion = ~0ull;
    }
    if (rt->version() != b.cpuVersion) upload(b, *rt);
    return &b;
}

void RippleGpu::upload(Buffer& b, const RenderTexture& rt) {
    // Bytes rounded here as the CPU buffers round, so a value the CPU holds reads back the same.
    const std::vector<Color>& px = rt.pixels();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rt.width()) * rt.height() * 4, 0);
    for (std::size_t i = 0; i < px.size() && i * 4 < bytes.size(); ++i) {
        bytes[i * 4] = toByte(px[i].r);
        bytes[i * 4 + 1] = toByte(px[i].g);
        bytes[i * 4 + 2] = toByte(px[i].b);
        bytes[i * 4 + 3] = toByte(px[i].a);
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, b.heights.gl.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    b.cpuVersion = rt.version();
    b.cardNewer = false;
    b.shadedStale = true;
}

void RippleGpu::drawInto(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.gl.width, t.gl.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

bool RippleGpu::run(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                    const Material& material, int pass) {
    if (pass != RippleSystem::kDropPass && pass != RippleSystem::kStepPass) return false;
    Buffer* src = buffer(source);
    Buffer* dst = buffer(target);
    // Without the programs the buffers are still taken in, so the water is drawn shaded.
    if (!stepReady_ || !src || !dst) return false;
    Buffer* prev = nullptr;
    if (pass == RippleSystem::kStepPass) {
        std::shared_ptr<Texture> p = material.getTexture("_PrevTex");
        if (p) {
            auto prt = std::dynamic_pointer_cast<RenderTexture>(p);
            prev = buffer(prt);
            if (!prev) return false;  // not a buffer this can draw from: the CPU reads it
        }
    }
    Target& scratch = scratch_[{target->width(), target->height()}];
    SavedState keep;
    if (!scratch.fbo && !makeTarget(scratch, target->width(), target->height(), options_.targetFormat)) {
        if (!targetSaid_) Log::write("Window: no render target for the water ripple's passes; its waves are worked out on the CPU");
        targetSaid_ = true;
        scratch_.erase({target->width(), target->height()});
        return false;
    }
    GlProgram& prog = pass == RippleSystem::kDropPass ? drop_ : step_;
    prog.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src->heights.gl.id);
    prog.set("uSource", 0);
    if (pass == RippleSystem::kDropPass) {
        prog.set("uMousePos", material.getVector("_MousePos"));
        prog.set("uDropSize", material.getFloat("_DropSize"));
        glUniform2f(prog.uniform("uSize"), static_cast<float>(target->width()), static_cast<float>(target->height()));
    } else {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, prev ? prev->heights.gl.id : 0);
        prog.set("uPrev", 1);
        prog.set("uHasPrev", prev ? 1 : 0);
        prog.set("uDamping", material.getFloat("_Damping"));
    }
    // Drawn aside and then swapped in: a pass reads its own target (the drop onto its buffer, the
    // step's older state), which a texture cannot be while it is drawn into.
    drawInto(scratch);
    std::swap(dst->heights, scratch);
    dst->cardNewer = true;
    dst->shadedStale = true;
    ++passes_;
    return true;
}

void RippleGpu::download(RenderTexture& texture) {
    auto it = buffers_.find(&texture);
    if (it == buffers_.end()) return;
    Buffer& b = it->second;
    if (!b.cardNewer || b.texture.lock().get() != &texture || !b.heights.fbo) return;
    int w = b.heights.gl.width, h = b.heights.gl.height;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    {
        SavedState keep;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, b.heights.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }
    std::vector<Color> px(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = {bytes[i * 4] / 255.0f, bytes[i * 4 + 1] / 255.0f, bytes[i * 4 + 2] / 255.0f, bytes[i * 4 + 3] / 255.0f};
    texture.storePixels(px);
    b.cpuVersion = texture.version();
    b.cardNewer = false;
}

void RippleGpu::shade(Buffer& b) {
    if (!b.shaded.fbo && !makeTarget(b.shaded, b.heights.gl.width, b.heights.gl.height, GL_RGBA8)) return;
    SavedState keep;
    shade_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.heights.gl.id);
    shade_.set("uHeights", 0);
    drawInto(b.shaded);
    b.shadedStale = false;
}

const GlTexture* RippleGpu::shown(const std::shared_ptr<Texture>& texture) {
    auto* rt = dynamic_cast<RenderTexture*>(texture.get());
    if (!rt) return nullptr;
    auto it = buffers_.find(rt);
    if (it == buffers_.end() || it->second.failed || it->second.texture.lock() != texture) return nullptr;
    Buffer* b = buffer(std::static_pointer_cast<RenderTexture>(texture));
    if (!b) return nullptr;
    b->shown = true;
    // Unshaded, the card's heights are still newer than what the CPU pixels would show.
    if (!shadeReady_) return &b->heights.gl;
    if (b->shadedStale) shade(*b);
    return b->shaded.fbo ? &b->shaded.gl : &b->heights.gl;
}

void RippleGpu::beginFrame() {
    if (!shadeReady_) return;
    for (auto& [rt, b] : buffers_) {
        if (b.shown && !b.failed && !b.texture.expired() && b.heights.fbo && b.shadedStale) shade(b);
        b.shown = false;
    }
}

void RippleGpu::endFrame() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.texture.expired()) {
            freeTarget(it->second.heights);
            freeTarget(it->second.shaded);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ovalune
