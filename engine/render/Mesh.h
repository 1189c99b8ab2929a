// Mesh: triangle geometry kept on the CPU: vertices, normals, tangents, two UV sets, colours and
// submeshes of triangle indices, with bounds. Renderers draw it; mesh colliders and the mesh
// combiner read it.
//
// Manifest entry (section "meshes"): { "primitive": "cube" | "quad" | "plane" | "sphere" |
// "cylinder" | "capsule", "size": [x, y, z] } or explicit arrays { "vertices": [[x,y,z]...],
// "uv": [[u,v]...], "triangles": [i...] } or { "submeshes": [[i...], ...] }.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"

namespace ovalune {

class Mesh : public Asset {
public:
    static constexpr const char* kAssetKind = "meshes";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec2> uv2;
    std::vector<Color> colors;

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void setSubMeshCount(int n);
    const std::vector<int>& getTriangles(int submesh) const;
    /// Sets a submesh's indices; indices outside the vertex list are rejected with a log line.
    void setTriangles(std::vector<int> triangles, int submesh);
    /// All submeshes' triangles, concatenated.
    std::vector<int> triangles() const;
    /// One submesh holding `triangles`.
    void setTriangles(std::vector<int> triangles) { setSubMeshCount(1); setTriangles(std::move(triangles), 0); }

    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    /// Smooth normals: each vertex gets the normalised sum of its triangles' face normals.
    void recalculateNormals();
    void clear();
    /// Counts up whenever the geometry changes (renderers and colliders rebuild on a change).
    std::uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

    /// Built-in shapes centred on the origin.
    static std::shared_ptr<Mesh> cube(glm::vec3 size = glm::vec3(1));
    static std::shared_ptr<Mesh> quad(glm::vec2 size = glm::vec2(1));
    /// A flat grid of 10 x 10 cells in the xz plane facing +y (10 x 10 units at size 1).
    static std::shared_ptr<Mesh> plane(glm::vec2 size = glm::vec2(1));
    /// Spheres, cylinders and capsules fill a box of `size` (1 x 1 x 1, 1 x 2 x 1, 1 x 2 x 1 by
    /// default), their axis along y.
    static std::shared_ptr<Mesh> sphere(glm::vec3 size = glm::vec3(1));
    static std::shared_ptr<Mesh> cylinder(glm::vec3 size = glm::vec3(1, 2, 1));
    static std::shared_ptr<Mesh> capsule(glm::vec3 size = glm::vec3(1, 2, 1));

private:
    std::vector<std::vector<int>> submeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace ovalune
