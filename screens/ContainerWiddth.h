// ContainerWiddth: widens a scrolling container to its content (plus 200) one second after it appears.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class RectTransform;

class ContainerWiddth : public Behaviour {
    OVALUNE_COMPONENT(ContainerWiddth)

    Ref<RectTransform> Child;

    void fields(Fields& f) override;
    void Start() override;

private:
    Routine widen();
    Ref<RectTransform> rect;
};

}  // namespace ovalune
