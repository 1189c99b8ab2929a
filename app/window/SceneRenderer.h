// SceneRenderer: what one camera sees of the world: mesh renderers (skinned ones drawn as their
// meshes) lit by one directional light and ambient light, projectors thrown onto them, sprites in
// sorting order and 3D text meshes, each on a layer of the camera's culling mask.
//
// The engine has no light component, so the light is fixed: the sun from the upper left behind
// the viewer (the usual default sun of a new scene). Materials give colour ("_Color") and
// texture ("_MainTex"); a mesh's vertex colours multiply in. A renderer without a material
// shows a pink checker (logged once per object).
//
// The frame's cost on a software rasteriser is mostly the pixels shaded, then the calls: meshes
// that stand still are merged into a few buffers per material (StaticBatcher); whatever lies
// outside the camera's view is skipped; closed meshes seen from outside skip their back faces;
// opaque draws go nearest first, so the depth test spares what lies behind; the light is worked
// out per vertex, and a material without a texture does not sample one.
#pragma once

#include <chrono>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window/GlProgram.h"
#include "app/window/MeshCache.h"
#include "app/window/QuadBatch.h"
#include "app/window/StaticBatcher.h"
#include "app/window/TextRenderer.h"
#include "app/window/TextureCache.h"

namespace ovalune {

class Camera;
class Material;
class Mesh;
class Projector;
class Renderer;
class SpriteRenderer;
class TextMesh;
class Transform;

class SceneRenderer {
public:
    /// With OVALUNE_DRAW_STATS=N in the environment, every N frames (300 when N is not a number)
    /// the log gets the last frame's Stats and the frames' mean and slowest wall time.
    SceneRenderer(TextureCache& textures, MeshCache& meshes, TextRenderer& text, QuadBatch& batch);

    bool init(std::string& error);
    /// Gathers what there is to draw this frame (once, before the cameras).
    void collect();
    /// Draws the world as `camera` sees it into the current viewport (the camera's pixel rect).
    void draw(const Camera& camera);

    /// What the cameras drew of the meshes since the last collect().
    struct Stats {
        int draws = 0;           // mesh draw calls, merged ones included
        int mergedDraws = 0;     // of those, runs of a merged buffer
        int buffers = 0;         // merged buffers alive
        int mergedMeshes = 0;    // mesh renderers a merged buffer draws
        int aloneMeshes = 0;     // mesh renderers drawn on their own
        int outOfView = 0;       // renderers (or buffers) skipped as outside a camera's view
        long triangles = 0;      // triangles sent (culled back faces included)
        long rebuilds = 0;       // merged buffers built since the renderer started
    };
    static const Stats& stats();

private:
    struct SpriteItem {
        const SpriteRenderer* renderer;
        glm::mat4 model;
        int layer;
    };
    struct TextItem {
        const TextMesh* text;
        glm::mat4 model;
        int layer;
    };
    /// A lit mesh program and its uniforms.
    struct LitProgram {
        GlProgram program;
        GLint model = -1, viewProj = -1, normalMatrix = -1, lightDir = -1, eye = -1, ambient = -1, color = -1,
              texture = -1;
        bool build(const char* fragment, std::string& error);
    };
    struct Draw {
        GLuint vao = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        std::size_t offset = 0;  // bytes into the index buffer
        GLsizei count = 0;
        const glm::mat4* model = nullptr;  // null: the vertices are in world space
        const GlTexture* texture = nullptr;  // null: an untextured material
        Color color;
        GLenum keep = 0;  // 0: both sides; GL_CCW / GL_CW: the winding of the faces to keep
        float depth = 0;
    };
    /// True when the near plane's rectangle lies wholly outside `b`: every ray of the view then
    /// starts outside a closed mesh within it, so its back faces can only lie behind its front.
    bool clearOfNearPlane(const Bounds& b) const;
    void report(const Stats& st);
    void gatherMeshes(const Camera& camera, bool transparent, std::vector<Draw>& out);
    void gatherBatches(const Camera& camera, std::vector<Draw>& out);
    void drawMeshes(const std::vector<Draw>& draws, const glm::mat4& viewProj, glm::vec3 eye);
    void drawProjectors(const Camera& camera, const glm::mat4& viewProj);
    void drawSprites(const Camera& camera, const glm::mat4& viewProj);
    void drawTexts(const Camera& camera, const glm::mat4& viewProj);

    TextureCache& textures_;
    MeshCache& meshes_;
    TextRenderer& text_;
    QuadBatch& batch_;
    StaticBatcher statics_;
    LitProgram plain_, textured_;
    GlProgram projected_;
    std::vector<MeshItem> meshItems_;
    std::vector<SpriteItem> sprites_;
    std::vector<TextItem> texts_;
    std::vector<const Projector*> projectors_;
    std::vector<Draw> draws_;  // kept between frames: no allocation per frame
    std::set<std::string> reported_;
    // The view being drawn: its frustum planes (inward normals in xyz, offset in w).
    glm::vec4 planes_[6];
    glm::vec3 camPos_{0}, camFwd_{0, 0, 1};
    glm::vec3 nearCentre_{0};
    float nearRadius_ = 0;
    bool orientationKept_ = false;
    long collects_ = 0;
    long reportEvery_ = 0;  // frames between statistics lines; 0: none
    std::chrono::steady_clock::time_point lastCollect_;
    double frameMs_ = 0, slowestMs_ = 0;
};

}  // namespace ovalune
