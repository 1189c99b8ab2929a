// RotateCameraAround: the orbit step.
#include "world/RotateCameraAround.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace ovalune {

// Each frame turns the camera object towards its target, then moves it one step round the vertical
// axis through that target.
OVALUNE_REGISTER_COMPONENT(RotateCameraAround)

void RotateCameraAround::fields(Fields& f) {
    f("cam", cam);
    f("ObjectLookAt", ObjectLookAt);
    f("speed", speed);
}

void RotateCameraAround::Start() {
    if (!cam) {
        if (Camera* main = Camera::main()) cam = &main->gameObject();
    }
}

void RotateCameraAround::Update() {
    GameObject* c = cam.get();
    Transform* target = ObjectLookAt.get();
    // Start leaves cam empty when there is no main camera, so that case ends here too.
    if (!c || !target) return;
    Transform& t = c->transform();
    t.lookAt(*target);
    // At speed 10, a frame of 0.02 s turns 0.2 degrees.
    t.rotateAround(target->position(), glm::vec3(0, 1, 0), speed * Time::deltaTime());
}

}  // namespace ovalune
