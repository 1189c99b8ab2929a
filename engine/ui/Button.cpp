// Button: click listeners of a UI control.
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Button)

void Button::fields(Fields& f) {
    Selectable::fields(f);
    f("onClick", onClick);
}

void Button::operations(Operations<Button>& o) { o.inherit<Selectable>(); }

void Button::onPointerClick() {
    if (!isInteractable()) return;
    onClick.invoke();
}

}  // namespace ovalune
