// SceneRenderer: what one camera sees of the world: mesh renderers (skinned ones drawn as their
// meshes) lit by one directional light and ambient light, projectors thrown onto them, sprites in
// sorting order and 3D text meshes, each on a layer of the camera's culling mask.
//
// The engine has no light component, so the light is fixed: the sun from the upper left behind
// the viewer (the usual default sun of a new scene). Materials give colour ("_Color") and
// texture ("_MainTex"); a mesh's vertex colours multiply in. A renderer without a material
// shows a pink checker (logged once per object).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window/GlProgram.h"
#include "app/window/MeshCache.h"
#include "app/window/QuadBatch.h"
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
    SceneRenderer(TextureCache& textures, MeshCache& meshes, TextRenderer& text, QuadBatch& batch)
        : textures_(textures), meshes_(meshes), text_(text), batch_(batch) {}

    bool init(std::string& error);
    /// Gathers what there is to draw this frame (once, before the cameras).
    void collect();
    /// Draws the world as `camera` sees it into the current viewport (the camera's pixel rect).
    void draw(const Camera& camera);

private:
    struct MeshItem {
        const Renderer* renderer;
        std::shared_ptr<Mesh> mesh;
        glm::mat4 model;
        int layer;
    };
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
    void drawMeshes(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye, bool transparent);
    void drawProjectors(const Camera& camera, const glm::mat4& viewProj);
    void drawSprites(const Camera& camera, const glm::mat4& viewProj);
    void drawTexts(const Camera& camera, const glm::mat4& viewProj);

    TextureCache& textures_;
    MeshCache& meshes_;
    TextRenderer& text_;
    QuadBatch& batch_;
    GlProgram lit_, projected_;
    std::vector<MeshItem> meshItems_;
    std::vector<SpriteItem> sprites_;
    std::vector<TextItem> texts_;
    std::vector<const Projector*> projectors_;
    std::set<std::string> reported_;
};

}  // namespace ovalune
