// EventSystem: hands the pointer to UI controls before colliders see it. Each frame: a press on a
// control (or a scroll view) claims the press from the pointer system; a release over the control
// that was pressed clicks it; holding and moving drags sliders and scroll views; the control last
// pressed is the selected one.
//
// Hits: every active canvas's raycast-target graphics under the pointer, clipped by RectMask2D
// ancestors; the topmost wins: overlay canvases over camera canvases (then by camera depth), then
// the higher sorting order, then the later in the hierarchy (later siblings draw on top). The hit
// goes to the first enabled control at or above the hit graphic; a non-interactable control still
// takes the hit (and the press) but does nothing with it. A press on any raycast-target graphic
// is the UI's, control or not: what the player sees on a canvas covers the world behind it, so no
// collider hears that press. Where no graphic is hit (a bare rectangle, raycastTarget false) the
// press goes on to the colliders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEventData.h"

namespace ovalune {

class Canvas;
class Graphic;
class Selectable;

class EventSystem : public EngineSystem {
public:
    EventSystem();
    ~EventSystem() override;
    /// The running engine's event system, or nullptr.
    static EventSystem* current();

    void pointerEvents() override;
    /// Lays out every canvas, so that UI Transforms are final for whatever reads the frame.
    void render() override;
    void sceneUnloaded() override;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(GameObject* g) { selected_ = g; }

    /// Raycast-target graphics under a screen point, topmost first.
    std::vector<Graphic*> raycastAll(glm::vec2 screen) const;
    /// The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* raycast(glm::vec2 screen) const;
    /// The pointer is over a raycast-target graphic of some canvas.
    bool isPointerOverGameObject() const;

    /// Where the UI sends a press at a screen point.
    struct PressTarget {
        Graphic* graphic = nullptr;     // the topmost raycast-target graphic; none: the UI lets it through
        Selectable* control = nullptr;  // the first enabled control at or above it
        Component* drag = nullptr;      // the slider or scroll view its drags move
        /// The object that takes the press: the control, else the drag target, else the graphic.
        GameObject* receiver() const;
    };
    PressTarget pressTarget(glm::vec2 screen) const;

    /// Clicks the button or toggle on `g` from code, as a tap would: only when it is active,
    /// enabled and interactable (the scenario runner's `click`). False, with the reason in `why`.
    static bool click(GameObject& g, std::string* why = nullptr);
    /// The screen point at the centre of an element's rectangle (for scripted taps), or nothing
    /// when it has no rectangle on a canvas.
    static std::optional<glm::vec2> screenPointOf(const GameObject& g);

    /// Pixels the pointer travels before a press becomes a drag of a scroll view.
    float dragThreshold = 10;

    /// The control holding the current press, or nullptr.
    GameObject* pressedObject() const;
    bool dragging() const { return dragging_; }

private:
    void press(glm::vec2 at);
    void hold(glm::vec2 at);
    void release(glm::vec2 at);

    Ref<Selectable> pressed_;   // the control the press went down on
    Ref<Component> dragTarget_;  // the slider or scroll view that drags follow
    Ref<GameObject> selected_;
    bool holding_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;  // dragging something other than the pressed control cancels the click
    glm::vec2 pressPos_{0.0f}, lastPos_{0.0f};
    std::vector<Canvas*> canvases_;  // render's copy of the live canvases
};

}  // namespace ovalune
