// MeshRenderer: draws its object's MeshFilter mesh with one material per submesh.
#pragma once

#include "engine/render/Renderer.h"

namespace ovalune {

class MeshRenderer : public Renderer {
    OVALUNE_COMPONENT(MeshRenderer)

    bool castShadows = true;
    bool receiveShadows = true;

    void fields(Fields& f) override;

    /// The MeshFilter's shared mesh bounds in world space.
    Bounds bounds() const override;
};

}  // namespace ovalune
