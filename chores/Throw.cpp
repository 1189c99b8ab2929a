// Throw: the timed throw of attack copies along the configured angles.
#include "chores/Throw.h"

#include <charconv>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace ovalune {

// After a wind-up, throws one copy for each configured angle by turning the attack point and
// copying an attack there. The sound follows once, after the whole loop, even if nothing was
// thrown.
OVALUNE_REGISTER_COMPONENT(Throw)

void Throw::fields(Fields& f) {
    f("throwAngles", throwAngles);
    f("attackPrefab", attackPrefab);
    f("attackPoint", attackPoint);
    f("attackSnd", attackSnd);
}

void Throw::operations(Operations<Throw>& o) { o.on("Shoot", &Throw::Shoot); }

Routine Throw::Shoot(int temp) {
    co_await seconds(kWindUp);
    for (float angle : throwAngles) {
        GameObject* point = attackPoint.get();
        if (!point) {
            Log::write("Throw on '" + name() + "': no attackPoint to throw from");
            break;
        }
        glm::vec3 own = transform().eulerAngles();
        // The angle is the local yaw, so it counts from the point's parent; the other two angles
        // come from the thrower's world rotation.
        point->transform().setLocalEulerAngles({own.x, angle, own.z});

        // Drawn anew for each angle when temp is not 0. With two entries in attackPrefab, a pick
        // of 2 is out of range, and only that angle is skipped.
        int pick = temp == 0 ? 0 : Random::range(1, 3);  // 1 or 2: the upper end is excluded
        Transform* original = pick < static_cast<int>(attackPrefab.size())
                                  ? attackPrefab[static_cast<std::size_t>(pick)].get()
                                  : nullptr;
        if (!original) {
            Log::write("Throw on '" + name() + "': attackPrefab[" + std::to_string(pick) +
                       "] is missing: nothing thrown at " + logNumber(angle) + " degrees");
            continue;
        }
        instantiate(original->gameObject(), point->transform().position(), point->transform().rotation());
    }
    Camera* cam = Camera::main();
    AudioSource::PlayClipAtPoint(attackSnd, cam ? cam->transform().position() : glm::vec3(0));
}

}  // namespace ovalune
