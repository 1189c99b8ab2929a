// SceneRenderer: meshes, projectors, sprites and 3D text of one camera's view.
#include "app/window/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace ovalune {

namespace {

// The light is worked out per vertex, and the pixels only blend a colour: the meshes are low-poly
// with flat faces, where that is exact (a face's normal and the side the eye sees of it are the
// same at its three corners), and a software rasteriser's cost is mostly per pixel.
// Lit from both sides: seen from behind, a surface is lit as if its normal were turned towards
// the viewer, so a mesh wound either way shades.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform float uAmbient;
uniform vec4 uColor;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float d = dot(n, -uLightDir);
    if (dot(n, uEye - w.xyz) < 0.0) d = -d;
    vec4 c = aColor * uColor;
    vColor = vec4(c.rgb * (uAmbient + (1.0 - uAmbient) * max(d, 0.0)), c.a);
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// vUv goes unread here. The plain and textured programs share kLitVertex and differ in this stage
// alone, so one LitProgram type serves both.
const char* kPlainFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* kTexturedFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

// Positions go through the same products as in kLitVertex, because this pass redraws surfaces that
// are already in the depth buffer and has to land on the same depths to pass the GL_LEQUAL test.
const char* kProjectorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

// A projector adds its texture where a surface lies inside its frustum.
const char* kProjectedFragment = R"(#version 330 core
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform mat4 uProjector;
out vec4 outColor;
void main() {
    vec4 p = uProjector * vec4(vWorld, 1.0);
    if (p.w <= 0.0) discard;
    vec3 ndc = p.xyz / p.w;
    if (any(greaterThan(abs(ndc), vec3(1.0)))) discard;
    vec4 c = texture(uTexture, ndc.xy * 0.5 + 0.5) * uColor;
    outColor = vec4(c.rgb * c.a, 0.0);
}
)";

// Where the fixed sun's light travels: Euler angles (50, -30, 0), the default sun of a new scene.
const glm::vec3 kLightDir = glm::normalize(glm::vec3(-0.321f, -0.766f, 0.557f));
// The floor of the lighting: a face turned edge-on to the light keeps 0.45 of its colour, one
// square to it gets 1.0, and a dot product of 0.5 gives 0.45 + 0.55 × 0.5 = 0.725.
constexpr float kAmbient = 0.45f;
// TextMesh: world units per em are characterSize × font size / 10; 13 is the size of "0".
constexpr float kDefaultFontSize = 13;
// A merged buffer is drawn in runs of the members in view; a gap of members out of view shorter
// than this many indices is drawn through rather than split into another call.
constexpr GLsizei kBridgeIndices = 1536;

// Stands in for the null model of merged draws. drawMeshes compares model matrices by address, so
// this has to be one lasting object and not a temporary.
const glm::mat4 kIdentity(1.0f);

// One set of counters shared by all renderers in the process. collect() clears it and the draw
// calls of each camera add to it, so the figures cover the views drawn since the last collect().
SceneRenderer::Stats& currentStats() {
    static SceneRenderer::Stats s;
    return s;
}

glm::vec4 toVec(Color c) { return {c.r, c.g, c.b, c.a}; }

glm::vec3 eyeFor(const Camera& cam) {
    const Transform& t = cam.transform();
    // An orthographic view has parallel rays: an eye far behind gives every surface the same view direction.
    return cam.orthographic ? t.position() - t.forward() * 1.0e5f : t.position();
}

// The six planes of the view volume from its matrix, normals pointing inwards.
void frustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    // glm stores columns first, as m[column][row], so each of these picks one row of the matrix
    // out of its four columns.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each plane
    // is the w row plus or minus another row. They are not normalised: inView() reads only the
    // sign, and a true distance would need a division by the normal's length.
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) planes[i] = p[i];
}

bool inView(const glm::vec4 (&planes)[6], const Bounds& b) {
    for (const glm::vec4& p : planes) {
        glm::vec3 n(p);
        // Tests the corner of the box that lies farthest along the plane's normal. With normal
        // (1,0,0), w 0, centre x -1 and extent 2 that gives -1 + 2 = 1, so the box still reaches
        // inside. A box outside the volume near an edge can pass all six planes; that costs a draw
        // but loses nothing visible.
        if (glm::dot(n, b.center) + glm::dot(glm::abs(n), b.extents) + p.w < 0) return false;
    }
    return true;
}

}  // namespace

const SceneRenderer::Stats& SceneRenderer::stats() { return currentStats(); }

bool SceneRenderer::LitProgram::build(const char* fragment, std::string& error) {
    // The uniform locations are looked up once, after the program has built, because drawMeshes()
    // sets several of them for each draw.
    if (!program.build(kLitVertex, fragment, error)) return false;
    model = program.uniform("uModel");
    viewProj = program.uniform("uViewProj");
    normalMatrix = program.uniform("uNormalMatrix");
    lightDir = program.uniform("uLightDir");
    eye = program.uniform("uEye");
    ambient = program.uniform("uAmbient");
    color = program.uniform("uColor");
    texture = program.uniform("uTexture");
    return true;
}

bool SceneRenderer::init(std::string& error) {
    // Stops at the first program that does not build, so error describes that one and the later
    // ones are left unbuilt.
    return plain_.build(kPlainFragment, error) && textured_.build(kTexturedFragment, error) &&
           projected_.build(kProjectorVertex, kProjectedFragment, error);
}

SceneRenderer::SceneRenderer(TextureCache& textures, MeshCache& meshes, TextRenderer& text, QuadBatch& batch)
    : textures_(textures), meshes_(meshes), text_(text), batch_(batch), statics_(meshes) {
    // A positive number is the count of frames between two log lines. Zero, a negative number or
    // text that is no number makes atoi give 0 or less, and the interval becomes 300.
    if (const char* e = std::getenv("OVALUNE_DRAW_STATS")) {
        const int n = std::atoi(e);
        reportEvery_ = n > 0 ? n : 300;
    }
}

void SceneRenderer::report(const Stats& st) {
    // Wall time between two gatherings is one whole frame of the loop (logic, drawing, showing).
    const auto now = std::chrono::steady_clock::now();
    // The first gathering has no earlier moment to measure from, so it just starts the clock.
    if (collects_ > 0) {
        const double ms = std::chrono::duration<double, std::milli>(now - lastCollect_).count();
        frameMs_ += ms;
        slowestMs_ = std::max(slowestMs_, ms);
    }
    lastCollect_ = now;
    // By the time collects_ reaches a multiple of reportEvery_, exactly that many intervals have
    // been summed, which is why the average divides by reportEvery_. With 300 frames taking 5000
    // ms in all, the line reads 16.67 ms and 60 per second. The draw counts in it belong to the
    // last frame alone.
    if (collects_ == 0 || collects_ % reportEvery_ != 0) return;
    char times[160];
    std::snprintf(times, sizeof times, "; %ld frames at %.2f ms (%.0f per second), the slowest %.2f ms",
                  reportEvery_, frameMs_ / reportEvery_, 1000.0 * reportEvery_ / std::max(frameMs_, 1e-9),
                  slowestMs_);
    Log::write("Window: draw calls " + std::to_string(st.draws) + " (" + std::to_string(st.mergedDraws) + " of " +
               std::to_string(st.buffers) + " merged buffers holding " + std::to_string(st.mergedMeshes) +
               " meshes), " + std::to_string(st.aloneMeshes) + " meshes alone, " + std::to_string(st.outOfView) +
               " out of view, " + std::to_string(st.triangles) + " triangles" + times);
    frameMs_ = slowestMs_ = 0;
}

// Gathers what the cameras of this frame will draw, and has to run before draw(). The lists hold
// raw pointers to components, so they must not be used once those objects may have been destroyed.
void SceneRenderer::collect() {
    meshItems_.clear();
    sprites_.clear();
    texts_.clear();
    projectors_.clear();
    Stats& st = currentStats();
    // Has to come before the counters are cleared below: they still hold the figures of the
    // previous frame.
    if (reportEvery_ > 0) report(st);
    ++collects_;
    st = {};
    if (!Engine::running()) {
        // With no engine running the lists are empty, and the batcher is handed the empty list as
        // well, so it is not left working from the meshes of an earlier scene.
        statics_.update(meshItems_);
        st.rebuilds = static_cast<long>(statics_.rebuilds());
        return;
    }
    Engine::current().forEachActive([&](GameObject& g) {
        for (const auto& c : g.components()) {
            Component* comp = c.get();
            if (comp->isDestroyed() || !comp->isEnabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                MeshFilter* mf = g.getComponent<MeshFilter>();
                if (mf && mf->sharedMesh)
                    meshItems_.push_back({mr, mf->sharedMesh, g.transform().localToWorldMatrix(), g.layer(),
                                          g.transform().worldStamp(), false});
            } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                // A skinned renderer holds its mesh itself, so no MeshFilter is needed.
                if (smr->sharedMesh)
                    meshItems_.push_back({smr, smr->sharedMesh, g.transform().localToWorldMatrix(), g.layer(),
                                          g.transform().worldStamp(), true});
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                if (sr->sprite) sprites_.push_back({sr, g.transform().localToWorldMatrix(), g.layer()});
            } else if (auto* tm = dynamic_cast<TextMesh*>(comp)) {
                // The offset is multiplied in on the right, so it acts in the text's own space and
                // turns and scales with the object.
                if (!tm->text.empty())
                    texts_.push_back({tm, g.transform().localToWorldMatrix() *
                                              glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, tm->offsetZ)),
                                      g.layer()});
            } else if (auto* pr = dynamic_cast<Projector*>(comp)) {
                // Projectors without a material are dropped here, and drawProjectors() relies on
                // that when it reads p->material unchecked.
                if (pr->material) projectors_.push_back(pr);
            }
        }
        return false;
    });
    // Runs once the whole list is known and before anything reads item.merged: the count below and
    // both gatherMeshes() passes depend on that flag to tell who draws a mesh.
    statics_.update(meshItems_);
    st.buffers = static_cast<int>(statics_.batches().size());
    st.rebuilds = static_cast<long>(statics_.rebuilds());
    for (const MeshItem& item : meshItems_) (item.merged ? st.mergedMeshes : st.aloneMeshes)++;
}

// Draws one camera's view from the lists of the last collect(): opaque meshes, projectors,
// see-through meshes, sprites, then text. The view values set first (planes_, camPos_, camFwd_,
// the near rectangle, orientationKept_) are read by the gather methods, so they have to be in
// place before the first of them is called.
void SceneRenderer::draw(const Camera& camera) {
    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = eyeFor(camera);
    frustumPlanes(viewProj, planes_);
    camPos_ = camera.transform().position();
    camFwd_ = camera.transform().forward();
    // The rays of the view start on the near plane's rectangle: its centre and half diagonal.
    const float halfHeight = camera.orthographic
                                 ? camera.orthographicSize
                                 : camera.nearClipPlane * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    nearCentre_ = camPos_ + camFwd_ * camera.nearClipPlane;
    // The radius of a sphere around the near rectangle, with a small margin for rounding. With a
    // 60 degree view, near plane 0.3 and aspect 16:9, the half height is 0.173, the half diagonal
    // 0.353 and the result about 0.357.
    nearRadius_ = halfHeight * std::sqrt(1.0f + camera.aspect() * camera.aspect()) * 1.01f + 1e-4f;
    // A view that keeps orientation (positive determinant) shows the outer faces of a
    // counter-clockwise closed mesh wound clockwise on screen: window y up, depth going in.
    orientationKept_ = glm::determinant(viewProj) > 0;

    glEnable(GL_DEPTH_TEST);
    // Equal depths must pass: drawProjectors() draws the same surfaces again, and GL_LESS would
    // reject them against their own depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    draws_.clear();
    gatherMeshes(camera, false, draws_);
    gatherBatches(camera, draws_);
    // Nearest first: what the depth test rejects is never shaded.
    std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) { return a.depth < b.depth; });
    drawMeshes(draws_, viewProj, eye);
    // Comes after the opaque meshes because it needs their depth to light just the front surfaces.
    // It leaves blending off and the blend function additive, so both are set again below.
    drawProjectors(camera, viewProj);

    glEnable(GL_BLEND);
    // Colour blends by alpha as usual, while the target's alpha builds up as coverage: 0.5 drawn
    // over 0.5 gives 0.5 + 0.5 × 0.5 = 0.75. Using GL_SRC_ALPHA for the alpha channel too would
    // give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // From here on surfaces are still hidden by opaque ones in front of them but write no depth,
    // so one see-through layer does not cut out another.
    glDepthMask(GL_FALSE);
    draws_.clear();
    gatherMeshes(camera, true, draws_);
    // Farthest first, as blending needs. The sort is stable so that surfaces at equal depth keep
    // the order they were gathered in and do not swap from frame to frame.
    std::stable_sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
    drawMeshes(draws_, viewProj, eye);
    drawSprites(camera, viewProj);
    drawTexts(camera, viewProj);
    // glClear obeys the depth mask, so leaving it off would keep a later clear from resetting the
    // depth buffer.
    glDepthMask(GL_TRUE);
}

bool SceneRenderer::clearOfNearPlane(const Bounds& b) const {
    // The gap between the near rectangle's centre and the box on each axis, zero where the centre
    // lies within the box's span. A centre 3 away in x from a box of extent 1 leaves (2,0,0), and
    // its squared length 4 is compared with the squared radius, which saves the root.
    const glm::vec3 outside = glm::max(glm::abs(nearCentre_ - b.center) - b.extents, glm::vec3(0.0f));
    return glm::dot(outside, outside) > nearRadius_ * nearRadius_;
}

// Runs twice per camera, once for opaque and once for see-through submeshes, so one mesh can
// contribute to both passes.
void SceneRenderer::gatherMeshes(const Camera& camera, bool transparent, std::vector<Draw>& out) {
    Stats& st = currentStats();
    for (const MeshItem& item : meshItems_) {
        if (item.merged || !camera.drawsLayer(item.layer)) continue;
        const GlMesh* gl = meshes_.of(item.mesh);
        if (!gl) continue;
        const Bounds bounds = Renderer::worldBounds(gl->bounds, item.model);
        if (!inView(planes_, bounds)) {
            // Counted in the opaque pass alone, or a hidden mesh would count twice per camera.
            if (!transparent) ++st.outOfView;
            continue;
        }
        // A closed mesh shows only the faces turned towards the eye while every ray of the view
        // starts outside it (opaque ones only: through a see-through front the back shows).
        GLenum keep = 0;
        if (!transparent && gl->faces != FaceSide::Both && clearOfNearPlane(bounds)) {
            // A negative determinant means the matrix mirrors the mesh, which reverses the winding
            // of its triangles.
            const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
            // Each of the two reversals, mirroring and the view's own, flips the winding to keep.
            // A counter-clockwise mesh, unmirrored, in a view that keeps orientation gives (true
            // != false) != true, which is false, so GL_CW; mirroring the same mesh gives GL_CCW.
            keep = ((gl->faces == FaceSide::CounterClockwise) != mirrored) != orientationKept_ ? GL_CCW : GL_CW;
        }
        const float depth = glm::dot(bounds.center - camPos_, camFwd_);
        const auto& mats = item.renderer->sharedMaterials();
        for (std::size_t s = 0; s < gl->submeshes.size(); ++s) {
            Color color = Color::white();
            const GlTexture* tex = nullptr;
            // Submesh s takes material s. An empty slot in a list that is not empty ends up like a
            // missing one: the submesh is not drawn.
            const Material* m = s < mats.size() ? mats[s].get() : nullptr;
            if (m) {
                if (m->hasProperty(Material::kColor)) color = m->color();
                if (auto t = m->mainTexture()) {
                    const GlTexture* gt = textures_.of(t);
                    tex = gt ? gt : &textures_.placeholder();
                }
            } else if (mats.empty()) {
                // No material at all: the usual bright stand-in, so the mistake shows.
                const std::string& name = item.renderer->gameObject().name();
                // The set of names keeps this to one log line, where both passes would otherwise
                // repeat it in each frame. Objects that share a name share the line.
                if (reported_.insert(name).second)
                    Log::write("Window: the renderer of '" + name + "' has no material; drawing a placeholder");
                color = {1.0f, 0.45f, 0.8f, 1};
                tex = &textures_.placeholder();
            } else {
                continue;  // more submeshes than materials: the extra ones are not drawn
            }
            // Sends each submesh to exactly one of the two passes by the alpha of its colour. The
            // texture's own alpha plays no part in the choice.
            if ((color.a < 0.999f) != transparent) continue;
            const GlMesh::Range r = gl->submeshes[s];
            if (r.count == 0) continue;
            // The draw keeps the address of item.model, so meshItems_ must not change until
            // drawMeshes() is done. The offset is in bytes: index 300 becomes 1200 with four-byte
            // indices.
            out.push_back({gl->vao, GL_UNSIGNED_INT, static_cast<std::size_t>(r.first) * sizeof(GLuint), r.count,
                           &item.model, tex, color, keep, depth});
        }
    }
}

// Merged buffers join the opaque pass alone. Their draws carry a null model, which drawMeshes()
// takes as identity, so the vertices are used as world positions.
void SceneRenderer::gatherBatches(const Camera& camera, std::vector<Draw>& out) {
    Stats& st = currentStats();
    for (const auto& bp : statics_.batches()) {
        const StaticBatcher::Batch& b = *bp;
        if (!camera.drawsLayer(b.layer)) continue;
        if (!inView(planes_, b.bounds)) {
            ++st.outOfView;
            continue;
        }
        const Material& m = *b.material;
        // A buffer has one material, so colour and texture are settled once for all its runs.
        const Color color = m.hasProperty(Material::kColor) ? m.color() : Color::white();
        const GlTexture* tex = nullptr;
        if (auto t = m.mainTexture()) {
            const GlTexture* gt = textures_.of(t);
            tex = gt ? gt : &textures_.placeholder();
        }
        // Runs of consecutive members in view that share a cull setting; small gaps of members out
        // of view are drawn through.
        GLsizei first = -1, end = 0;
        GLenum keep = 0;
        Bounds runBounds;
        // Closes the open run as one draw, with its depth taken from the middle of the members
        // seen in it. A negative first means no run is open, so calling it again does nothing.
        auto flush = [&] {
            if (first < 0) return;
            out.push_back({b.vao, GL_UNSIGNED_SHORT, static_cast<std::size_t>(first) * sizeof(std::uint16_t),
                           end - first, nullptr, tex, color, keep, glm::dot(runBounds.center - camPos_, camFwd_)});
            ++st.mergedDraws;
            first = -1;
        };
        for (const StaticBatcher::Member& mem : b.members) {
            if (mem.gone) {
                flush();  // never drawn through: it is drawn alone, or not at all
                continue;
            }
            // A member out of view neither ends nor extends the run. It just widens the gap that
            // is measured at the next visible member.
            if (!inView(planes_, mem.bounds)) continue;
            GLenum k = 0;
            // Any closed buffer is treated as counter-clockwise here, giving the same answer as
            // gatherMeshes() does for an unmirrored counter-clockwise mesh.
            if (b.faces != FaceSide::Both && clearOfNearPlane(mem.bounds)) k = orientationKept_ ? GL_CW : GL_CCW;
            // With a run ending at index 3000, a visible member starting at 4200 leaves a gap of
            // 1200 and joins the run; one starting at 4800 leaves 1800 and opens a new run. The
            // test expects members in ascending order of first, since a backward step would give a
            // negative gap and pass. Members drawn through are out of view, so their own cull
            // setting does not matter.
            if (first >= 0 && k == keep && mem.first - end <= kBridgeIndices) {
                end = mem.first + mem.count;
                runBounds.encapsulate(mem.bounds);
            } else {
                // Must come before keep and runBounds are overwritten, as the draw it adds still
                // reads the old run's values.
                flush();
                first = mem.first;
                end = mem.first + mem.count;
                keep = k;
                runBounds = mem.bounds;
            }
        }
        // The last run has no later member to close it.
        flush();
    }
}

void SceneRenderer::drawMeshes(const std::vector<Draw>& draws, const glm::mat4& viewProj, glm::vec3 eye) {
    if (draws.empty()) return;
    Stats& st = currentStats();
    // Uniform values belong to a program, so both get the values of this view up front and the
    // loop can switch between them freely.
    for (LitProgram* p : {&plain_, &textured_}) {
        p->program.use();
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(p->lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
        glUniform3f(p->eye, eye.x, eye.y, eye.z);
        glUniform1f(p->ambient, kAmbient);
        glUniform1i(p->texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // Only what changes between draws is set again.
    const LitProgram* program = nullptr;
    // Each program remembers its own model matrix, so the last one sent is tracked per program; a
    // single pointer would skip an upload that the other program still needs.
    const glm::mat4* plainModel = nullptr;
    const glm::mat4* texturedModel = nullptr;
    GLuint vao = 0, texture = 0;
    GLenum keep = 0;
    glDisable(GL_CULL_FACE);
    for (const Draw& d : draws) {
        LitProgram& p = d.texture ? textured_ : plain_;
        if (&p != program) {
            p.program.use();
            program = &p;
        }
        const glm::mat4* model = d.model ? d.model : &kIdentity;
        const glm::mat4*& lastModel = d.texture ? texturedModel : plainModel;
        if (model != lastModel) {
            glUniformMatrix4fv(p.model, 1, GL_FALSE, &(*model)[0][0]);
            // Normals need the inverse transpose to stay at right angles to a stretched surface:
            // under a scale of (2,1,1) they are scaled by (0.5,1,1). The shader normalises the
            // result.
            const glm::mat3 normal = d.model ? glm::inverseTranspose(glm::mat3(*model)) : glm::mat3(1.0f);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normal[0][0]);
            lastModel = model;
        }
        glUniform4f(p.color, d.color.r, d.color.g, d.color.b, d.color.a);
        if (d.texture && d.texture->id != texture) {
            glBindTexture(GL_TEXTURE_2D, d.texture->id);
            texture = d.texture->id;
        }
        if (d.keep != keep) {
            if (d.keep) {
                if (!keep) glEnable(GL_CULL_FACE);
                // GL drops back faces, and glFrontFace names the winding that counts as front, so
                // d.keep is the winding that stays visible.
                glCullFace(GL_BACK);
                glFrontFace(d.keep);
            } else {
                glDisable(GL_CULL_FACE);
            }
            keep = d.keep;
        }
        if (d.vao != vao) {
            glBindVertexArray(d.vao);
            vao = d.vao;
        }
        glDrawElements(GL_TRIANGLES, d.count, d.indexType, reinterpret_cast<const void*>(d.offset));
        ++st.draws;
        st.triangles += d.count / 3;
    }
    // Culling goes back to off with the default winding, so the projectors, sprites and texts that
    // follow are drawn from both sides.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void SceneRenderer::drawProjectors(const Camera& camera, const glm::mat4& viewProj) {
    if (projectors_.empty() || (meshItems_.empty() && statics_.batches().empty())) return;
    glEnable(GL_BLEND);
    // Plain addition. The fragment shader has already multiplied its colour by alpha and writes
    // alpha 0, so the target's alpha stays as it was.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    projected_.use();
    projected_.set("uViewProj", viewProj);
    projected_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Projector* p : projectors_) {
        auto tex = p->material->mainTexture();
        const GlTexture* gt = tex ? textures_.of(tex) : nullptr;
        // A projector whose texture is absent or cannot be had is skipped. No placeholder is used
        // here, as it would be added as light over the scene.
        if (!gt) continue;
        projected_.set("uProjector", p->worldToProjectorMatrix());
        projected_.set("uColor", toVec(p->material->hasProperty(Material::kColor) ? p->material->color() : Color::white()));
        glBindTexture(GL_TEXTURE_2D, gt->id);
        for (const MeshItem& item : meshItems_) {
            if (item.merged || !p->projectsOnto(item.layer) || !camera.drawsLayer(item.layer)) continue;
            const GlMesh* gl = meshes_.of(item.mesh);
            if (!gl) continue;
            projected_.set("uModel", item.model);
            glBindVertexArray(gl->vao);
            for (const GlMesh::Range& r : gl->submeshes)
                glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::size_t>(r.first) * sizeof(GLuint)));
        }
        // The loop above leaves the last mesh's matrix in the program, while merged vertices need
        // the identity.
        projected_.set("uModel", kIdentity);
        for (const auto& b : statics_.batches()) {
            if (!p->projectsOnto(b->layer) || !camera.drawsLayer(b->layer)) continue;
            glBindVertexArray(b->vao);
            glDrawElements(GL_TRIANGLES, b->indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawSprites(const Camera& camera, const glm::mat4& viewProj) {
    if (sprites_.empty()) return;
    const glm::vec3 camPos = camera.transform().position(), camFwd = camera.transform().forward();
    std::vector<std::pair<const SpriteItem*, float>> order;
    order.reserve(sprites_.size());
    for (const SpriteItem& s : sprites_)
        if (camera.drawsLayer(s.layer)) order.emplace_back(&s, glm::dot(glm::vec3(s.model[3]) - camPos, camFwd));
    if (order.empty()) return;
    // Sorting layer decides first, then the order within the layer, and distance just breaks the
    // remaining ties. A near sprite on a low layer is therefore drawn before a far one on a higher
    // layer and ends up beneath it.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const SpriteRenderer& ra = *a.first->renderer;
        const SpriteRenderer& rb = *b.first->renderer;
        if (ra.sortingLayer != rb.sortingLayer) return ra.sortingLayer < rb.sortingLayer;
        if (ra.sortingOrder != rb.sortingOrder) return ra.sortingOrder < rb.sortingOrder;
        return a.second > b.second;  // farther first
    });
    batch_.begin(viewProj);
    for (const auto& entry : order) {
        const auto* item = entry.first;  // not a structured binding: clang 14 cannot capture those
        const SpriteRenderer& r = *item->renderer;
        const Sprite& sp = *r.sprite;
        TextureCache::SpriteImage img = textures_.sprite(sp);
        // The pivot is a fraction of the size and lands on the object's origin: size (2,1) with
        // pivot (0.5,0) spans (-1,0) to (1,1).
        glm::vec2 lo = -sp.pivot * sp.size(), hi = lo + sp.size();
        auto at = [&](float x, float y) { return glm::vec3(item->model * glm::vec4(x, y, 0, 1)); };
        glm::vec4 uv = img.uv;
        // Flipping swaps the texture edges and leaves the corners alone, so a sprite with an
        // off-centre pivot keeps its place.
        if (r.flipX) std::swap(uv.x, uv.z);
        if (r.flipY) std::swap(uv.y, uv.w);
        Color c{r.color.r * img.tint.r, r.color.g * img.tint.g, r.color.b * img.tint.b, r.color.a * img.tint.a};
        batch_.quad(*img.texture, {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)}, uv, c);
    }
    // batch_ is shared with drawTexts(), which begins it anew, so the sprites have to be drawn out
    // first.
    batch_.flush();
}

// Texts are drawn in the order they were gathered, without sorting by distance, and after the
// sprites.
void SceneRenderer::drawTexts(const Camera& camera, const glm::mat4& viewProj) {
    if (texts_.empty()) return;
    const glm::vec3 camPos = camera.transform().position(), camFwd = camera.transform().forward();
    const float pixelHeight = camera.pixelHeight();
    batch_.begin(viewProj);
    for (const TextItem& item : texts_) {
        if (!camera.drawsLayer(item.layer)) continue;
        const TextMesh& tm = *item.text;
        float fontSize = tm.fontSize > 0 ? static_cast<float>(tm.fontSize) : kDefaultFontSize;
        // A font size of 0 falls back to 13, so with characterSize 1 an em is 1.3 units.
        float em = tm.characterSize * fontSize / 10.0f;
        // The length of the model's y axis is the object's vertical scale in the world, parents
        // included.
        float scale = glm::length(glm::vec3(item.model[1]));
        // Rasterise at about the size it shows, in steps of 8 px so that moving text keeps its picture.
        float pxPerUnit;
        if (camera.orthographic) {
            pxPerUnit = pixelHeight / (2 * std::max(camera.orthographicSize, 1e-4f));
        } else {
            float d = glm::dot(glm::vec3(item.model[3]) - camPos, camFwd);
            // Skips text whose origin is at or behind the near plane, which also keeps the
            // division by d below away from zero and negative sizes.
            if (d <= camera.nearClipPlane) continue;
            pxPerUnit = pixelHeight / (2 * d * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f));
        }
        // An em of 1.3 at scale 1 in an orthographic view of size 5 and 1080 pixels has 108 pixels
        // per unit, so 140.4 pixels, which rounds to 18 steps or 144. The clamp keeps tiny text
        // legible to the rasteriser and stops close text from asking for huge pictures.
        int px = std::clamp(static_cast<int>(std::lround(em * scale * pxPerUnit / 8.0f)) * 8, 8, 160);
        TextRenderer::Request req;
        req.text = tm.text;
        req.pixelSize = px;
        req.align = tm.alignment == TextAlignment::Left     ? TextRenderer::Align::Left
                    : tm.alignment == TextAlignment::Center ? TextRenderer::Align::Center
                                                            : TextRenderer::Align::Right;
        req.lineSpacing = tm.lineSpacing;
        req.richText = tm.richText;
        TextRenderer::Block b = text_.render(req);
        if (!b.texture) continue;
        // Dividing by the same px the text was rasterised at cancels it out, so the size in the
        // world does not jump when px changes step. At em 1.3 and px 144, a block 288 pixels wide
        // is 2.6 units.
        float unitsPerPixel = em / static_cast<float>(px);
        glm::vec2 size(b.width * unitsPerPixel, b.height * unitsPerPixel);
        glm::vec2 lo = -anchorPivot(tm.anchor) * size, hi = lo + size;
        auto at = [&](float x, float y) { return glm::vec3(item.model * glm::vec4(x, y, 0, 1)); };
        batch_.quad(*b.texture, {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)}, {0, 0, 1, 1},
                    tm.color);
    }
    batch_.flush();
}

}  // namespace ovalune
