// Projector: a material thrown onto surfaces.
#include "engine/render/Projector.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Projector)

void Projector::fields(Fields& f) {
    f("material", material);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("fieldOfView", fieldOfView);
    f("aspectRatio", aspectRatio);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("ignoreLayers", ignoreLayers);
}

glm::mat4 Projector::worldToProjectorMatrix() const {
    const Transform& t = transform();
    // As for cameras: OpenGL clip space looks along -z, so mirror the projector's +z forward
    // (and only z, keeping its right on the image's right).
    glm::mat4 view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(t.rotation())) *
                     glm::translate(glm::mat4(1), -t.position());
    float aspect = aspectRatio > 0 ? aspectRatio : 1;
    float nearZ = nearClipPlane > 0 ? nearClipPlane : 0.01f;
    float farZ = farClipPlane > nearZ ? farClipPlane : nearZ + 0.01f;
    glm::mat4 proj = orthographic
                         ? glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                                      orthographicSize, nearZ, farZ)
                         : glm::perspective(glm::radians(fieldOfView), aspect, nearZ, farZ);
    return proj * view;
}

}  // namespace ovalune
