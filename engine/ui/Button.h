// Button: a UI control that runs its click listeners when tapped (pressed and released on it).
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class Button : public Selectable {
    OVALUNE_COMPONENT(Button)

    /// Content calls, then listeners added in code; only while the button is interactable.
    UIEvent<> onClick;

    void fields(Fields& f) override;
    static void operations(Operations<Button>& o);

    void onPointerClick() override;
    bool handlesClick() const override { return true; }
};

}  // namespace ovalune
