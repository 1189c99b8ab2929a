// SkinnedMeshRenderer: draws a mesh deformed by a skeleton of bone transforms, with one material
// per submesh.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace ovalune {

class SkinnedMeshRenderer : public Renderer {
    OVALUNE_COMPONENT(SkinnedMeshRenderer)

    std::shared_ptr<Mesh> sharedMesh;
    /// The bone the bounds follow; the renderer's own transform when empty.
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;
    /// Bounds relative to the root bone; when empty (zero size) the mesh's own bounds stand in.
    Bounds localBounds;
    bool updateWhenOffscreen = false;

    void fields(Fields& f) override;

    Bounds bounds() const override;
};

}  // namespace ovalune
