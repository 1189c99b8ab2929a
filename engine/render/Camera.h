// Camera: a perspective or orthographic view of the scene, and the conversions between world,
// viewport (0..1, origin bottom-left) and screen (pixels, origin bottom-left) coordinates.
//
// The camera looks along its transform's +z with +y up. A screen or viewport point's z is the
// distance in front of the camera along that axis, in world units.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// What a camera does to its part of the screen before it draws: Skybox and SolidColor clear
/// colour and depth (there are no skyboxes, so both clear to the background colour), Depth keeps
/// the picture of the cameras drawn before it, Nothing keeps depth too.
OVALUNE_ENUM(CameraClearFlags, Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4)

class Camera : public Behaviour {
    OVALUNE_COMPONENT(Camera)

    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // cameras draw from low to high depth
    Rect rect{0, 0, 1, 1};       // viewport on the screen, normalised
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    int cullingMask = -1;        // bit (1 << layer) set for each object layer drawn; -1: all

    /// True when objects on `layer` (0..31) are drawn by this camera.
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0; }

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    /// Every enabled camera on an active object, by depth.
    static std::vector<Camera*> allCameras();

    /// Width over height of the camera's part of the screen.
    float aspect() const;
    /// The camera's part of the screen, in pixels.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }

    glm::vec3 worldToViewportPoint(glm::vec3 world) const;
    glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 screenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 viewportToScreenPoint(glm::vec3 viewport) const;
    /// The ray from the camera through a screen point (from the near plane when orthographic).
    Ray screenPointToRay(glm::vec3 screen) const;
    Ray viewportPointToRay(glm::vec3 viewport) const;

    /// View matrix (world to camera space, camera looking along -z as OpenGL expects).
    glm::mat4 worldToCameraMatrix() const;
    /// OpenGL-style projection for this camera's aspect.
    glm::mat4 projectionMatrix() const;
};

}  // namespace ovalune
