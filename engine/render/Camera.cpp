// Camera: views and coordinate conversions.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace ovalune {

// Converts points between world, viewport and screen space and builds the matrices for drawing.
// Screen conversions go through the viewport, and viewport and world conversions share
// halfExtent(), so the two directions undo each other in front of the camera. Enabled cameras sit
// in a LiveList, which main() and allCameras() read while the engine runs.
OVALUNE_REGISTER_COMPONENT(Camera)

void Camera::fields(Fields& f) {
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
    f("rect", rect);
    f("backgroundColor", backgroundColor);
    f("clearFlags", clearFlags);
    f("cullingMask", cullingMask);
}

void Camera::OnEnable() { LiveList<Camera>::add(this); }
void Camera::OnDisable() { LiveList<Camera>::remove(this); }

Camera* Camera::main() {
    if (!Engine::running()) return nullptr;
    // The first match in list order wins; depth plays no part here.
    for (Camera* c : LiveList<Camera>::items())
        if (c->compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    if (!Engine::running()) return {};
    std::vector<Camera*> all = LiveList<Camera>::items();
    // Sorts a copy, so the live list keeps its order; cameras of equal depth stay in that order.
    std::stable_sort(all.begin(), all.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return all;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920 x 1080 screen gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Half the view's size at distance 1 (perspective) or in world units (orthographic).
namespace {
glm::vec2 halfExtent(const Camera& c) {
    // A field of view of 60 gives tan(30°), about 0.577, as half the height at distance 1; at
    // aspect 2 half the width is about 1.155.
    float halfH = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfH * c.aspect(), halfH};
}
}  // namespace

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
    const Transform& t = transform();
    // Only position and rotation are undone, so the scale of the camera's object has no effect.
    glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    glm::vec2 half = halfExtent(*this);
    glm::vec2 ndc;
    if (orthographic) {
        ndc = glm::vec2(local.x, local.y) / half;
    } else {
        // Keeps a point level with the camera from dividing by zero. Points behind keep their
        // negative z, which mirrors x and y; the returned z tells them apart.
        float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
        ndc = glm::vec2(local.x, local.y) / (half * z);
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::viewportToWorldPoint(glm::vec3 vp) const {
    const Transform& t = transform();
    glm::vec2 ndc(vp.x * 2 - 1, vp.y * 2 - 1);
    glm::vec2 half = halfExtent(*this);
    // In perspective the offset grows with the distance, so at z 0 every viewport point falls on
    // the camera's own position.
    glm::vec3 local = orthographic ? glm::vec3(ndc * half, vp.z) : glm::vec3(ndc * half * vp.z, vp.z);
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::screenToViewportPoint(glm::vec3 s) const {
    Rect r = pixelRect();
    // An axis without size yields 0 instead of a division by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

glm::vec3 Camera::viewportToScreenPoint(glm::vec3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(glm::vec3 vp) const {
    const Transform& t = transform();
    if (orthographic) {
        glm::vec3 origin = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
        return Ray(origin, t.rotation() * glm::vec3(0, 0, 1));
    }
    glm::vec3 nearPoint = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Perspective rays also start on the near plane, which hitTest() relies on for its reach. The
    // direction is the near point's offset from the camera, so nearClipPlane must not be 0.
    return Ray(nearPoint, nearPoint - t.position());
}

Ray Camera::screenPointToRay(glm::vec3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    glm::vec3 pos = t.position();
    glm::quat rot = t.rotation();
    // Camera space in OpenGL looks along -z: mirror the engine's +z forward.
    glm::mat4 view = glm::mat4_cast(glm::inverse(rot)) * glm::translate(glm::mat4(1), -pos);
    // The mirror stands on the left so that it acts last, in camera space: a point 5 units ahead
    // ends at z -5.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * view;
}

glm::mat4 Camera::projectionMatrix() const {
    // The rect enters the projection only through the aspect; its place on the screen is not part
    // of this matrix.
    float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    // The angle is the vertical one, so a wider view shows more at the sides and the same height.
    return glm::perspective(fieldOfView * Mathf::Deg2Rad, a, nearClipPlane, farClipPlane);
}

}  // namespace ovalune
