// h005_findCam: the label's turn towards the camera's view.
#include "world/h005_findCam.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace ovalune {

// Copies the orientation of the main camera onto the object every frame.
OVALUNE_REGISTER_COMPONENT(h005_findCam)

void h005_findCam::fields(Fields& f) { f("Target", Target); }

void h005_findCam::Start() {
    // Replaces a Target set through the fields; without a main camera that one stays in use.
    if (Camera* cam = Camera::main()) Target = &cam->transform();
}

void h005_findCam::Update() {
    if (Target) transform().setRotation(Mathf::lookRotation(Target->forward(), Target->up()));
}

}  // namespace ovalune
