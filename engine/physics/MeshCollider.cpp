// MeshCollider: a mesh's triangles (or convex hull) as a collision shape.
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics3DSystem.h"
#include "engine/render/MeshFilter.h"

namespace ovalune {

// Turns a mesh into a Bullet collision shape, either a triangle mesh or a convex hull. makeShape
// writes scaled vertices and indices into the ColliderBody, and the triangle shape keeps reading
// those arrays, so they must stay unchanged and outlive it. shapeKey gathers the scale, mode and
// mesh state that the shape depends on, while bounds works from the mesh's own box without needing
// a built shape.
OVALUNE_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::fields(Fields& f) {
    Collider::fields(f);
    f("sharedMesh", sharedMesh);
    f("convex", convex);
}

// Runs once and keeps a mesh that is already set; a later change of the MeshFilter's mesh is not
// followed.
void MeshCollider::Awake() {
    if (!sharedMesh)
        if (MeshFilter* mf = getComponent<MeshFilter>()) sharedMesh = mf->sharedMesh;
}

Bounds MeshCollider::bounds() const {
    if (!sharedMesh) return Bounds(worldPose().position, glm::vec3(0));
    const Bounds& local = sharedMesh->bounds();
    return boxBounds(local.center, local.extents);
}

Collider::ShapeKey MeshCollider::shapeKey(glm::vec3 scale) const {
    ShapeKey k;
    k.values = {scale.x, scale.y, scale.z, convex ? 1.0f : 0.0f};
    if (const Mesh* m = sharedMesh.get()) {
        k.mesh = m;
        k.meshVersion = m->version();
        // Arrays edited without markChanged() still rebuild when their lengths change.
        k.values[4] = static_cast<float>(m->vertices.size());
        // Sums the lengths of the submesh lists. Moving a vertex in place changes neither count,
        // so only the version can reveal it.
        int tris = 0;
        for (int s = 0; s < m->subMeshCount(); ++s) tris += static_cast<int>(m->getTriangles(s).size());
        k.values[5] = static_cast<float>(tris);
    }
    return k;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) {
    // An earlier triangle shape built on this body reads these buffers, so it must be out of use
    // before this call.
    body.vertices.clear();
    body.indices.clear();
    body.meshData.reset();
    const Mesh* m = sharedMesh.get();
    if (!m) {
        problem = "it has no mesh";
        return nullptr;
    }
    // A copy, so the corner swaps below leave the mesh itself untouched.
    std::vector<int> tris = m->triangles();
    if (tris.size() < 3) {
        problem = "mesh '" + m->name() + "' has no triangles";
        return nullptr;
    }
    body.vertices.reserve(m->vertices.size() * 3);
    for (const glm::vec3& v : m->vertices) {
        glm::vec3 s = v * scale;
        body.vertices.insert(body.vertices.end(), {s.x, s.y, s.z});
    }
    // A mirrored object turns its triangles inside out; swap corners to keep the front faces.
    body.flipped = scale.x * scale.y * scale.z < 0;
    float area = 0;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Scale (-1, 1, 1) has a negative product and swaps; (-1, -1, 1) is a mere rotation with a
        // positive product and does not.
        if (body.flipped) std::swap(tris[t + 1], tris[t + 2]);
        glm::vec3 a = m->vertices[tris[t]] * scale, b = m->vertices[tris[t + 1]] * scale,
                  c = m->vertices[tris[t + 2]] * scale;
        area += glm::length(glm::cross(b - a, c - a));
    }
    // The sum is twice the real area, which is enough for a zero test; written this way round it
    // also rejects NaN.
    if (!(area > 1e-12f)) {
        problem = "the triangles of mesh '" + m->name() + "' have no area";
        return nullptr;
    }
    body.indices = std::move(tris);
    if (convex) {
        // The hull copies its points, unlike the triangle array below.
        auto hull = std::make_unique<btConvexHullShape>(body.vertices.data(), static_cast<int>(m->vertices.size()),
                                                        static_cast<int>(3 * sizeof(float)));
        // Bullet's default margin would make the hull thicker than the mesh.
        hull->setMargin(0);
        return hull;
    }
    // Stores pointers only, which is why the indices were moved into body first.
    body.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(body.indices.size() / 3), body.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m->vertices.size()), body.vertices.data(), static_cast<int>(3 * sizeof(float)));
    // The flags ask for quantized bounds and for the bounding volume tree to be built right away.
    return std::make_unique<btBvhTriangleMeshShape>(body.meshData.get(), true, true);
}

}  // namespace ovalune
