// Meshes: low-poly, vertex-coloured models and flat materials, written into the manifest.
#pragma once

#include "Art.h"

namespace art {

// Names every mesh of the catalogue in out.meshes and every material in out.materials.
void makeMeshes(Output& out);

}  // namespace art
