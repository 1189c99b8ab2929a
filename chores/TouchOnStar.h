// TouchOnStar: a tappable rating star. A press on it tells `OnClick` and its children which star
// was chosen, with the message "ClickedOnStar".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class TouchOnStar : public Behaviour {
    OVALUNE_COMPONENT(TouchOnStar)

    Ref<GameObject> OnClick;  // receiver of the tap message (the rating panel)

    void fields(Fields& f) override;

    void OnMouseDown() override;
};

}  // namespace ovalune
