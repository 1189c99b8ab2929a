// StarRotation: the spin and the collection of a star.
#include "chores/StarRotation.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(StarRotation)

void StarRotation::fields(Fields& f) {
    f("rotateSpeed", rotateSpeed);
    f("starHitSound", starHitSound);
}

void StarRotation::Update() {
    transform().rotate(glm::vec3(0, 0, 1), Time::deltaTime() * rotateSpeed * 100.0f, Space::Self);
}

void StarRotation::OnCollisionEnter(const Collision& /*collision*/) {
    // The star sits under a holder object that carries the collectible as a whole.
    if (Transform* holder = transform().parent()) {
        destroy(holder->gameObject());
    } else {
        Log::write("StarRotation: star '" + name() +
                   "' has no parent to remove when hit: put the star under its holder object");
    }
    AudioSource::PlayClipAtPoint(starHitSound, transform().position());
}

}  // namespace ovalune
