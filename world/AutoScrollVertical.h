// AutoScrollVertical: keeps the selected entry of a vertical list in view (menus driven by keys or
// a pad): eases the scroll view until the entry's top or bottom edge is inside the viewport.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class ScrollRect;
class RectTransform;

class AutoScrollVertical : public Behaviour {
    OVALUNE_COMPONENT(AutoScrollVertical)

    void fields(Fields& f) override;
    void Awake() override;
    void Update() override;

    /// One easing step towards the selected entry, when it is a child of the content and not in view.
    void OnUpdateSelected();

private:
    Ref<ScrollRect> sr;
    Ref<RectTransform> contentRect;
};

}  // namespace ovalune
