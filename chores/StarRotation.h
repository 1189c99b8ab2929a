// StarRotation: a spinning collectible star. Turns about its own forward axis; the first thing it
// runs into collects it (its parent goes, with a sound at the star).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class AudioClip;

class StarRotation : public Behaviour {
    OVALUNE_COMPONENT(StarRotation)

    float rotateSpeed = 3;  // hundreds of degrees per second
    std::shared_ptr<AudioClip> starHitSound;

    void fields(Fields& f) override;

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace ovalune
