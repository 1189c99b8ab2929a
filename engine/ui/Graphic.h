// Graphic: the base of every visible UI element (text, images): its colour, and whether it takes
// the pointer (raycastTarget), even when fully transparent.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace ovalune {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
    OVALUNE_COMPONENT(Graphic)

    Color color = Color::white();
    bool raycastTarget = true;  // hit by the pointer; hits stop at the topmost target

    void fields(Fields& f) override;
    /// Showing or hiding an element may need its canvas laid out again.
    void OnEnable() override;
    void OnDisable() override;
    /// Adds a RectTransform when the object has none: a graphic always has a rectangle.
    void Awake() override;

    RectTransform* rectTransform() const;
    /// The canvas that draws it: the nearest enabled canvas at or above it.
    Canvas* canvas() const;
    /// Whether the pointer at this screen point hits it: active, enabled, a raycast target on a
    /// canvas, the point inside its rectangle. (Clipping by masks is the event system's.)
    bool raycast(glm::vec2 screen) const;

    /// Alpha the renderer multiplies in on top of the colour (a toggle fades its check mark).
    float fadeAlpha() const { return fadeAlpha_; }
    void crossFadeAlpha(float alpha) { fadeAlpha_ = Mathf::clamp01(alpha); }

private:
    float fadeAlpha_ = 1;
};

}  // namespace ovalune
