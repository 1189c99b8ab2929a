// ThirdPersonCamera: the follow camera.
#include "engine/packages/ThirdPersonCamera.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(ThirdPersonCamera)

void ThirdPersonCamera::fields(Fields& f) {
    f("target", target);
    f("cameraTransform", cameraTransform);
    f("offset", offset);
    f("lookOffset", lookOffset);
    f("followSpeed", followSpeed);
    f("snap", snap_);
    f("reportedNoTarget", reportedNoTarget_);
}

void ThirdPersonCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) {
        if (!reportedNoTarget_)
            Log::write(transform().path() + ": ThirdPersonCamera has no target to follow; set its target");
        reportedNoTarget_ = true;
        return;
    }
    Transform& cam = cameraTransform ? *cameraTransform.get() : transform();
    glm::vec3 wanted = t->position() + offset;
    glm::vec3 p = wanted;
    if (!snap_ && followSpeed > 0) {
        // Frame-rate independent: the same share of the gap goes in the same time at any dt.
        float k = 1.0f - std::exp(-followSpeed * Time::deltaTime());
        p = glm::mix(cam.position(), wanted, k);
    }
    snap_ = false;
    cam.setPosition(p);
    glm::vec3 look = t->position() + lookOffset - p;
    if (glm::length(look) > 1e-4f) cam.setRotation(Mathf::lookRotation(glm::normalize(look)));
}

}  // namespace ovalune
