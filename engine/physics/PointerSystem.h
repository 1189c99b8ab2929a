// PointerSystem: press, drag and release of the pointer on the 2D and 3D colliders under it.
#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace ovalune {

/// Each frame, after the UI has had its turn (button 0 only; a press on any raycast-target UI
/// graphic is the UI's, see EventSystem), a press on a collider sends
/// OnMouseDown to the enabled behaviours of its object, OnMouseDrag every later frame while the
/// button is held (wherever the pointer is), and on release OnMouseUpAsButton when the pointer
/// is still over that object, then OnMouseUp. The pointer is turned into a
/// ray through Camera::main(). 2D colliders are tried first: of those under the pointer, the one
/// whose SpriteRenderer is topmost (sortingLayer, then sortingOrder; none counts as 0, 0), then
/// nearest to the camera. A 3D hit (nearest, from the 3D raycaster) counts only when no 2D
/// collider is under the pointer. Triggers are hit; disabled colliders, inactive objects and the
/// "Ignore Raycast" layer (invisible bounds) not.
class PointerSystem : public EngineSystem {
public:
    /// The nearest object whose 3D collider the ray meets (and its distance), or nullptr.
    using Raycaster3D = std::function<GameObject*(const Ray&, float* distance)>;

    PointerSystem();
    ~PointerSystem() override;
    static PointerSystem* current();

    /// The UI took this frame's press (call it in the frame of the press, before the pointer
    /// events): no collider hears it, nor its drags and release.
    static void claimPress();
    static bool pressClaimed();
    /// The 3D hit test the pointer uses (set by the 3D physics from a static initialiser).
    static void setRaycaster3D(Raycaster3D raycaster);
    static const Raycaster3D& raycaster3D();

    void pointerEvents() override;

    /// The object whose collider is under a screen point (pixels, origin bottom-left), or nullptr.
    GameObject* hitTest(glm::vec2 screen);
    /// The object holding the current press, or nullptr.
    GameObject* pressed() const { return pressed_.get(); }

private:
    void press(glm::vec2 screen);
    void release(glm::vec2 screen);

    Ref<GameObject> pressed_;
    bool holding_ = false;      // button 0 is held since a press this system saw
    bool claimedHold_ = false;  // ...and the UI took that press
    bool reportedNoCamera_ = false;
};

}  // namespace ovalune
