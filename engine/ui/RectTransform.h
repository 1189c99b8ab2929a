// RectTransform: the rectangle a UI element takes within its parent's rectangle, set by anchors,
// pivot, size delta and anchored position; it sits beside the object's Transform and keeps the
// Transform's local x and y in step with the layout.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor). The parent's
// rectangle (or nothing, for an element without a rectangle parent) gives the reference:
//   size          = parent size * (anchorMax - anchorMin) + sizeDelta
//   localPosition = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// The anchored position is what is kept: when the parent changes size the element follows its
// anchors (at once when the parent is resized through its setters; a screen-size change reaches
// them when the layout is next read, or in the frame's layout pass). Moving the Transform's local
// position (code, animation) moves the anchored position with it, noticed when next read.
#pragma once

#include <array>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"

namespace ovalune {

class Canvas;

class RectTransform final : public Component {
    OVALUNE_COMPONENT(RectTransform)

    void fields(Fields& f) override;
    void Awake() override;
    /// A rectangle switched on missed the layout passes of its time away.
    void OnEnable() override;

    // Anchors are normalised points of the parent's rectangle: (0, 0) lower left, (1, 1) upper right.
    glm::vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(glm::vec2 a);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(glm::vec2 a);
    /// The pivot's offset from the anchor reference point, canvas units.
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    /// The size beyond what the anchors span, canvas units (the size itself with joined anchors).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 s);
    /// Normalised point of the own rectangle that sits at the position and that it scales about.
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p);
    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right.
    glm::vec2 offsetMin() const;
    void setOffsetMin(glm::vec2 o);
    glm::vec2 offsetMax() const;
    void setOffsetMax(glm::vec2 o);

    /// The rectangle in local space (the pivot at the origin): x, y lower left; width, height.
    Rect rect() const;
    /// Corners in world space: lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> worldCorners() const;
    /// The same corners on the screen (pixels, origin lower left) through the element's canvas;
    /// all at the origin when the element is on no canvas.
    std::array<glm::vec2, 4> screenCorners() const;
    /// The local point (canvas units, pivot at the origin) under a screen point, on the element's
    /// plane. False when it is on no canvas or its plane is edge-on to the view.
    bool screenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    /// True when the screen point falls inside the rectangle.
    bool containsScreenPoint(glm::vec2 screen) const;

    /// The nearest enabled canvas at or above this element, or nullptr.
    Canvas* canvas() const;
    /// The rectangle of the parent element, or nullptr.
    RectTransform* parentRect() const;

    /// Brings the Transform's local position (and every rectangle parent's) up to date with the
    /// layout. Reading the layout does this already; call it before reading the Transform itself.
    void updateLayout() const;

private:
    friend class Canvas;
    glm::vec2 anchorReference() const;
    Rect parentRectOrEmpty() const;
    bool drivenByCanvas() const;
    void sync() const;
    void writeLocal() const;
    /// Children's Transforms follow a change of this rectangle's size at once.
    void syncChildren() const;

    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 pivot_{0.5f};
    // The local x, y last written to the Transform: a different value there means it was moved.
    mutable glm::vec2 written_{0.0f};
    mutable bool synced_ = false;
};

}  // namespace ovalune
