// MeshCache: the vertex and index buffers of the engine's meshes, rebuilt when a mesh changes.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ovalune {

class Mesh;

/// A mesh on the GPU: one vertex array, and each submesh's range of its index buffer.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    struct Range {
        GLsizei first = 0;  // indices, not bytes
        GLsizei count = 0;
    };
    std::vector<Range> submeshes;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The uploaded mesh; null when it has no triangles. Attributes: 0 position, 1 normal (the
    /// mesh's own, else smooth normals made here), 2 uv, 3 colour (white when it has none).
    const GlMesh* of(const std::shared_ptr<Mesh>& mesh);
    /// Frees the buffers of meshes that are gone or were not drawn for a while.
    void endFrame();

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        GlMesh gl;
        std::uint64_t version = ~0ull;
        std::int64_t lastUsed = 0;
        bool empty = true;
    };
    static void upload(const Mesh& m, Entry& e);
    static void free(GlMesh& g);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::int64_t frame_ = 0;
};

}  // namespace ovalune
