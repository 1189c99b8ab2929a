// SkinnedMeshRenderer: a skinned mesh with materials.
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace ovalune {

// Lists the component's content fields and works out its world bounds, with `rootBone` or else its
// own transform as the frame.
OVALUNE_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::fields(Fields& f) {
    Renderer::fields(f);
    f("sharedMesh", sharedMesh);
    f("rootBone", rootBone);
    f("bones", bones);
    f("localBounds", localBounds);
    f("updateWhenOffscreen", updateWhenOffscreen);
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* root = rootBone.get();
    if (!root) root = &transform();
    // One non-zero extent is enough, so a flat box of extents (1, 0, 1) still wins over the mesh's
    // bounds.
    bool haveLocal = localBounds.extents != glm::vec3(0);
    if (!haveLocal && !sharedMesh) return Bounds(root->position(), glm::vec3(0));
    return worldBounds(haveLocal ? localBounds : sharedMesh->bounds(), root->localToWorldMatrix());
}

}  // namespace ovalune
