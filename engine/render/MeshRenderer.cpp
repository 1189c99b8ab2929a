// MeshRenderer: a mesh filter's mesh with materials.
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace ovalune {

// Adds two shadow flags to the base renderer's fields and takes its bounds from the object's
// MeshFilter.
OVALUNE_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::fields(Fields& f) {
    Renderer::fields(f);
    f("castShadows", castShadows);
    f("receiveShadows", receiveShadows);
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return Bounds(transform().position(), glm::vec3(0));
    // Reads sharedMesh directly, because calling mesh() would give the object a private copy just
    // to measure it.
    return worldBounds(filter->sharedMesh->bounds(), transform().localToWorldMatrix());
}

}  // namespace ovalune
