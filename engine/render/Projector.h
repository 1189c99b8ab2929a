// Projector: throws its material (a texture such as water caustics) onto the surfaces in its
// view frustum, which looks along the transform's +z.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace ovalune {

class Projector : public Behaviour {
    OVALUNE_COMPONENT(Projector)

    /// Shared, not copied per projector: effects that feed it change this material itself.
    std::shared_ptr<Material> material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;   // vertical, degrees
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;  // half the height, world units
    int ignoreLayers = 0;         // layer mask of surfaces left untouched

    void fields(Fields& f) override;

    /// World to the projector's clip space (x, y, z in -1..1 inside the frustum); surfaces take
    /// the texture at ((x, y) + 1) / 2.
    glm::mat4 worldToProjectorMatrix() const;
    /// True when `layer` receives the projection.
    bool projectsOnto(int layer) const { return layer < 0 || layer > 31 || !(ignoreLayers & (1 << layer)); }
};

}  // namespace ovalune
