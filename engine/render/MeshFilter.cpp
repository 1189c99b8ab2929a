// MeshFilter: the object's shared mesh and its own copy on demand.
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

// Gives an object a mesh that stays shared until mesh() is called, which then swaps in a private
// copy.
OVALUNE_REGISTER_COMPONENT(MeshFilter)

void MeshFilter::fields(Fields& f) { f("sharedMesh", sharedMesh); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (ownCopy_.lock() != sharedMesh) {
        auto copy = std::make_shared<Mesh>(*sharedMesh);
        copy->setName(sharedMesh->name() + " Instance");
        copy->markChanged();
        sharedMesh = copy;
        ownCopy_ = copy;
    }
    return sharedMesh;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    // Recording the given mesh as the own copy makes mesh() return it as it is, without
    // duplicating it.
    ownCopy_ = sharedMesh;
}

}  // namespace ovalune
