// SceneRenderer: meshes, projectors, sprites and 3D text of one camera's view.
#include "app/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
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

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Lit from both sides: the normal is turned towards the viewer, so a mesh wound either way shades.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform float uAmbient;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec4 base = texture(uTexture, vUv) * uColor * vColor;
    outColor = vec4(base.rgb * (uAmbient + (1.0 - uAmbient) * diffuse), base.a);
}
)";

// A projector adds its texture where a surface lies inside its frustum.
const char* kProjectedFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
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
constexpr float kAmbient = 0.45f;
// TextMesh: world units per em are characterSize × font size / 10; 13 is the size of "0".
constexpr float kDefaultFontSize = 13;

glm::vec4 toVec(Color c) { return {c.r, c.g, c.b, c.a}; }

glm::vec3 eyeFor(const Camera& cam) {
    const Transform& t = cam.transform();
    // An orthographic view has parallel rays: an eye far behind gives every surface the same view direction.
    return cam.orthographic ? t.position() - t.forward() * 1.0e5f : t.position();
}

}  // namespace

bool SceneRenderer::init(std::string& error) {
    return lit_.build(kMeshVertex, kLitFragment, error) && projected_.build(kMeshVertex, kProjectedFragment, error);
}

void SceneRenderer::collect() {
    meshItems_.clear();
    sprites_.clear();
    texts_.clear();
    projectors_.clear();
    if (!Engine::running()) return;
    Engine::current().forEachActive([&](GameObject& g) {
        for (const auto& c : g.components()) {
            Component* comp = c.get();
            if (comp->isDestroyed() || !comp->isEnabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                MeshFilter* mf = g.getComponent<MeshFilter>();
                if (mf && mf->sharedMesh)
                    meshItems_.push_back({mr, mf->sharedMesh, g.transform().localToWorldMatrix(), g.layer()});
            } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                if (smr->sharedMesh)
                    meshItems_.push_back({smr, smr->sharedMesh, g.transform().localToWorldMatrix(), g.layer()});
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                if (sr->sprite) sprites_.push_back({sr, g.transform().localToWorldMatrix(), g.layer()});
            } else if (auto* tm = dynamic_cast<TextMesh*>(comp)) {
                if (!tm->text.empty())
                    texts_.push_back({tm, g.transform().localToWorldMatrix() *
                                              glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, tm->offsetZ)),
                                      g.layer()});
            } else if (auto* pr = dynamic_cast<Projector*>(comp)) {
                if (pr->material) projectors_.push_back(pr);
            }
        }
        return false;
    });
}

void SceneRenderer::draw(const Camera& camera) {
    const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = eyeFor(camera);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    drawMeshes(camera, viewProj, eye, false);
    drawProjectors(camera, viewProj);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(camera, viewProj, eye, true);
    drawSprites(camera, viewProj);
    drawTexts(camera, viewProj);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawMeshes(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye, bool transparent) {
    struct Draw {
        const MeshItem* item;
        const GlMesh* mesh;
        GlMesh::Range range;
        const GlTexture* texture;
        Color color;
        float depth;
    };
    std::vector<Draw> draws;
    const glm::vec3 camPos = camera.transform().position(), camFwd = camera.transform().forward();
    for (const MeshItem& item : meshItems_) {
        if (!camera.drawsLayer(item.layer)) continue;
        const GlMesh* gl = meshes_.of(item.mesh);
        if (!gl) continue;
        const auto& mats = item.renderer->sharedMaterials();
        for (std::size_t s = 0; s < gl->submeshes.size(); ++s) {
            Color color = Color::white();
            const GlTexture* tex = &textures_.white();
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
                if (reported_.insert(name).second)
                    Log::write("Window: the renderer of '" + name + "' has no material; drawing a placeholder");
                color = {1.0f, 0.45f, 0.8f, 1};
                tex = &textures_.placeholder();
            } else {
                continue;  // more submeshes than materials: the extra ones are not drawn
            }
            bool isTransparent = color.a < 0.999f;
            if (isTransparent != transparent) continue;
            glm::vec3 centre = glm::vec3(item.model[3]);
            draws.push_back({&item, gl, gl->submeshes[s], tex, color, glm::dot(centre - camPos, camFwd)});
        }
    }
    if (draws.empty()) return;
    if (transparent)
        std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });

    lit_.use();
    lit_.set("uViewProj", viewProj);
    lit_.set("uLightDir", kLightDir);
    lit_.set("uEye", eye);
    lit_.set("uAmbient", kAmbient);
    lit_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Draw& d : draws) {
        lit_.set("uModel", d.item->model);
        lit_.set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(d.item->model))));
        lit_.set("uColor", toVec(d.color));
        glBindTexture(GL_TEXTURE_2D, d.texture->id);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.range.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(d.range.first) * sizeof(GLuint)));
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawProjectors(const Camera& camera, const glm::mat4& viewProj) {
    if (projectors_.empty() || meshItems_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    projected_.use();
    projected_.set("uViewProj", viewProj);
    projected_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Projector* p : projectors_) {
        auto tex = p->material->mainTexture();
        const GlTexture* gt = tex ? textures_.of(tex) : nullptr;
        if (!gt) continue;
        projected_.set("uProjector", p->worldToProjectorMatrix());
        projected_.set("uColor", toVec(p->material->hasProperty(Material::kColor) ? p->material->color() : Color::white()));
        glBindTexture(GL_TEXTURE_2D, gt->id);
        for (const MeshItem& item : meshItems_) {
            if (!p->projectsOnto(item.layer) || !camera.drawsLayer(item.layer)) continue;
            const GlMesh* gl = meshes_.of(item.mesh);
            if (!gl) continue;
            projected_.set("uModel", item.model);
            projected_.set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(item.model))));
            glBindVertexArray(gl->vao);
            for (const GlMesh::Range& r : gl->submeshes)
                glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::size_t>(r.first) * sizeof(GLuint)));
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
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const SpriteRenderer& ra = *a.first->renderer;
        const SpriteRenderer& rb = *b.first->renderer;
        if (ra.sortingLayer != rb.sortingLayer) return ra.sortingLayer < rb.sortingLayer;
        if (ra.sortingOrder != rb.sortingOrder) return ra.sortingOrder < rb.sortingOrder;
        return a.second > b.second;  // farther first
    });
    batch_.begin(viewProj);
    for (const auto& [item, _] : order) {
        const SpriteRenderer& r = *item->renderer;
        const Sprite& sp = *r.sprite;
        TextureCache::SpriteImage img = textures_.sprite(sp);
        glm::vec2 lo = -sp.pivot * sp.size(), hi = lo + sp.size();
        auto at = [&](float x, float y) { return glm::vec3(item->model * glm::vec4(x, y, 0, 1)); };
        glm::vec4 uv = img.uv;
        if (r.flipX) std::swap(uv.x, uv.z);
        if (r.flipY) std::swap(uv.y, uv.w);
        Color c{r.color.r * img.tint.r, r.color.g * img.tint.g, r.color.b * img.tint.b, r.color.a * img.tint.a};
        batch_.quad(*img.texture, {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)}, uv, c);
    }
    batch_.flush();
}

void SceneRenderer::drawTexts(const Camera& camera, const glm::mat4& viewProj) {
    if (texts_.empty()) return;
    const glm::vec3 camPos = camera.transform().position(), camFwd = camera.transform().forward();
    const float pixelHeight = camera.pixelHeight();
    batch_.begin(viewProj);
    for (const TextItem& item : texts_) {
        if (!camera.drawsLayer(item.layer)) continue;
        const TextMesh& tm = *item.text;
        float fontSize = tm.fontSize > 0 ? static_cast<float>(tm.fontSize) : kDefaultFontSize;
        float em = tm.characterSize * fontSize / 10.0f;
        float scale = glm::length(glm::vec3(item.model[1]));
        // Rasterise at about the size it shows, in steps of 8 px so that moving text keeps its picture.
        float pxPerUnit;
        if (camera.orthographic) {
            pxPerUnit = pixelHeight / (2 * std::max(camera.orthographicSize, 1e-4f));
        } else {
            float d = glm::dot(glm::vec3(item.model[3]) - camPos, camFwd);
            if (d <= camera.nearClipPlane) continue;
            pxPerUnit = pixelHeight / (2 * d * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f));
        }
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
