// ScrollRect: a scroll view: its content rectangle moves inside a viewport when dragged, keeps
// moving with inertia and springs back (or is held) at the edges; normalised positions read and
// set where the view is (0 bottom/left, 1 top/right).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class RectTransform;

OVALUNE_ENUM(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect : public Behaviour {
    OVALUNE_COMPONENT(ScrollRect)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the visible area; the scroll view's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;          // seconds the spring back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second of coasting
    /// Called with the normalised position whenever the content or the view moved.
    UIEvent<glm::vec2> onValueChanged;

    void fields(Fields& f) override;
    void OnDisable() override;
    /// Coasting, springing back and the change report; on real (unscaled) time, as menus run paused.
    void LateUpdate() override;
    static void operations(Operations<ScrollRect>& o);

    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float p);
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float p);

    /// Canvas units per second the content coasts with.
    glm::vec2 velocity() const { return velocity_; }
    void setVelocity(glm::vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = glm::vec2(0.0f); }
    bool dragging() const { return dragging_; }
    RectTransform* viewRect() const;

    // ---- called by the event system ----
    /// The pointer went down inside: the content stops coasting.
    void onInitializePotentialDrag();
    void onBeginDrag(const PointerEventData& e);
    void onDrag(const PointerEventData& e);
    void onEndDrag();

private:
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
        bool operator==(const Box&) const = default;
    };
    void updateBounds() const;
    glm::vec2 calculateOffset(glm::vec2 delta) const;
    void setContentAnchoredPosition(glm::vec2 p);
    float normalizedOnAxis(int axis) const;
    void setNormalizedOnAxis(float value, int axis);

    mutable Box viewBounds_, contentBounds_;
    Box prevViewBounds_, prevContentBounds_;
    glm::vec2 prevPosition_{0.0f};
    bool hasPrev_ = false;
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    glm::vec2 pointerStartLocal_{0.0f};
    glm::vec2 contentStartPosition_{0.0f};
};

}  // namespace ovalune
