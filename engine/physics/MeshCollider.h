// MeshCollider: the triangles of a mesh (one-sided for rays), or their convex hull.
#pragma once

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace ovalune {

/// Without a mesh of its own it takes its object's MeshFilter's shared mesh when it wakes up.
/// Rays hit the front faces only and report the triangle, barycentric weights and the mesh's
/// texture coordinates there. Change a mesh's arrays, then call markChanged() (setTriangles and
/// the recalculate calls do) so the collider rebuilds.
class MeshCollider final : public Collider {
    OVALUNE_COMPONENT(MeshCollider)

public:
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;  // the mesh's convex hull instead of its triangles

    void fields(Fields& f) override;
    void Awake() override;
    Bounds bounds() const override;

protected:
    ShapeKey shapeKey(glm::vec3 scale) const override;
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) override;
};

}  // namespace ovalune
