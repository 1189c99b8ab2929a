// Canvas: the root of a tree of UI elements: how it maps onto the screen, and its sorting order
// among other canvases.
//
// A root canvas in screen space lays itself out: its rectangle is the screen (or its camera's part
// of it) divided by the scale factor of a CanvasScaler on the same object. In overlay mode one
// world unit is one screen pixel, the canvas centred on the screen at z 0; in camera mode it
// faces its camera at planeDistance, sized to fill the view. A world-space canvas is an ordinary
// rectangle in the world, seen through worldCamera (the main camera when unset).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasScaler.h"

namespace ovalune {

class Camera;
class RectTransform;

OVALUNE_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas : public Behaviour {
    OVALUNE_COMPONENT(Canvas)

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;       // camera mode: the camera it faces (none: drawn as an overlay)
    float planeDistance = 100;     // camera mode: world units in front of the camera
    int sortingOrder = 0;          // higher draws on top and takes the pointer first
    bool overrideSorting = false;  // a nested canvas sorts by its own order instead of its parent's

    void fields(Fields& f) override;
    /// Adds a RectTransform when the object has none.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// No enabled canvas above it.
    bool isRootCanvas() const;
    /// The topmost enabled canvas at or above this one.
    Canvas* rootCanvas() const;
    /// Screen pixels per canvas unit (the root's CanvasScaler; 1 without one).
    float scaleFactor() const;
    /// The camera the root canvas is seen through; nullptr when drawn as an overlay.
    Camera* eventCamera() const;
    /// The sorting order its elements draw and take the pointer with.
    int effectiveSortingOrder() const;
    /// The screen pixels the root canvas covers: the screen, or its camera's part of it.
    Rect pixelRect() const;

    /// Where a world point on this canvas shows on the screen (pixels, origin lower left).
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    /// The ray through a screen point into this canvas's world.
    Ray screenPointToRay(glm::vec2 screen) const;

    /// Brings every rectangle below this canvas, and their Transforms, up to date with the layout.
    void updateLayout() const;
    /// Lays out a root canvas like updateLayout, but only when something the layout reads may
    /// have changed since it was last laid out: a transform, a rectangle, the screen, the
    /// canvas's scaler or camera, an activation or an animated field. A nested canvas is laid out
    /// by its root and does nothing here.
    void updateLayoutIfChanged() const;
    /// Bumped by everything that changes a layout without moving a transform.
    static void layoutChanged() { ++layoutEdits_; }

private:
    friend class RectTransform;

    // Everything outside the rectangles that a root's layout reads, compared as a whole each
    // frame: an idle canvas costs these reads and one comparison.
    struct LayoutInputs {
        std::uint64_t transforms = 0;  // Transform::latestStamp()
        std::uint64_t edits = 0;       // layoutEdits_
        std::uint64_t animated = 0;    // fields written by animation clips
        int screenWidth = 0, screenHeight = 0;
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        float planeDistance = 0;
        const CanvasScaler* scaler = nullptr;  // enabled scaler on the canvas's object
        UIScaleMode uiScaleMode = UIScaleMode::ConstantPixelSize;
        float scaleFactor = 0, matchWidthOrHeight = 0;
        glm::vec2 referenceResolution{0.0f};
        const Camera* camera = nullptr;  // camera mode: the camera it faces
        bool orthographic = false;
        float orthographicSize = 0, fieldOfView = 0;
        Rect cameraRect{};
        bool operator==(const LayoutInputs&) const = default;
    };

    /// Places a screen-space root's rectangle and Transform; false for world space.
    bool driveRoot(RectTransform& rt) const;
    /// What this root's layout reads now.
    LayoutInputs layoutInputs() const;
    /// Whether this canvas is a root, and its scaler, looked up again only after a transform or
    /// a canvas, scaler or graphic went live or away somewhere.
    void refreshLookups() const;

    static inline std::uint64_t layoutEdits_ = 0;
    mutable std::optional<LayoutInputs> laidOut_;  // the inputs of the last layout pass
    mutable bool lookedUp_ = false;
    mutable std::uint64_t lookupStamp_ = 0, lookupEdits_ = 0;  // when the lookups below were made
    mutable bool root_ = true;
    mutable CanvasScaler* scaler_ = nullptr;
    // The pose driveRoot last gave the Transform, and the Transform's world stamp just after:
    // the same pose and stamp again mean there is nothing to write, and writing anyway would wake
    // every cache keyed on stamps (other canvases, the physics worlds) each frame.
    mutable glm::vec3 drivenPosition_{0.0f}, drivenScale_{0.0f};
    mutable glm::quat drivenRotation_{1, 0, 0, 0};
    mutable std::uint64_t drivenStamp_ = 0;
};

}  // namespace ovalune
