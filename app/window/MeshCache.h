// MeshCache: the vertex and index buffers of the engine's meshes, rebuilt when a mesh changes,
// and the vertex data they were made from, which the static-mesh merge reuses.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"

namespace ovalune {

class Mesh;

/// Floats per vertex on the GPU: position 3, normal 3, uv 2, colour 4.
inline constexpr int kFloatsPerVertex = 12;

/// Which faces of a mesh may be skipped when seen from outside it. Windings are by the
/// right-hand rule in the mesh's own space: (b - a) x (c - a) points out of a counter-clockwise
/// triangle's front; how that shows on screen depends on the view (SceneRenderer).
enum class FaceSide : std::uint8_t {
    Both,              // open, inconsistently wound or flat: draw both sides
    CounterClockwise,  // closed; its triangles' fronts face outwards
    Clockwise,         // closed; its triangles' fronts face inwards
};

/// A mesh's drawable data on the CPU: interleaved vertices (kFloatsPerVertex each; the mesh's
/// own normals, else smooth normals made here; white where it has no colours), the valid
/// triangles of every submesh in one index list, and what culling may skip.
struct MeshGeometry {
    struct Range {
        GLsizei first = 0;  // indices, not bytes
        GLsizei count = 0;
    };
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    std::vector<Range> submeshes;
    Bounds bounds;  // of the vertices, local space
    FaceSide faces = FaceSide::Both;

    std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    static MeshGeometry of(const Mesh& m);
};

/// A mesh on the GPU: one vertex array, and each submesh's range of its index buffer.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    using Range = MeshGeometry::Range;
    std::vector<Range> submeshes;
    Bounds bounds;  // local space
    FaceSide faces = FaceSide::Both;
};

/// Makes `vao` read kFloatsPerVertex-float vertices from `vbo` (attributes 0 position, 1 normal,
/// 2 uv, 3 colour) and indices from `ebo`. Leaves the vertex array bound.
void bindVertexLayout(GLuint vao, GLuint vbo, GLuint ebo);

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The uploaded mesh; null when it has no triangles. Attributes: 0 position, 1 normal (the
    /// mesh's own, else smooth normals made here), 2 uv, 3 colour (white when it has none).
    const GlMesh* of(const std::shared_ptr<Mesh>& mesh);
    /// The CPU data of the mesh's current version (made on first request, kept with its buffers).
    const MeshGeometry& geometry(const std::shared_ptr<Mesh>& mesh);
    /// Frees the buffers of meshes that are gone or were not drawn for a while.
    void endFrame();

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        GlMesh gl;
        std::uint64_t version = ~0ull;
        std::int64_t lastUsed = 0;
        bool empty = true;
        std::unique_ptr<MeshGeometry> data;  // kept only once the merge has asked for it
        std::uint64_t dataVersion = ~0ull;
    };
    Entry& entry(const std::shared_ptr<Mesh>& mesh);
    static void upload(const MeshGeometry& data, Entry& e);
    static void free(GlMesh& g);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::int64_t frame_ = 0;
};

}  // namespace ovalune
