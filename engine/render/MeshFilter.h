// MeshFilter: hands its object's mesh to the renderer (and to a mesh collider added later).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace ovalune {

class MeshFilter final : public Component {
    OVALUNE_COMPONENT(MeshFilter)

public:
    /// The mesh asset, shared with every object that names it; edits show on all of them.
    std::shared_ptr<Mesh> sharedMesh;

    void fields(Fields& f) override;

    /// This object's own copy of the mesh, made from the shared one on first use (and then
    /// kept as sharedMesh), so edits stay on this object. Null without a mesh.
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m);

private:
    std::weak_ptr<Mesh> ownCopy_;  // the copy mesh() made (or setMesh gave), while it is in use
};

}  // namespace ovalune
