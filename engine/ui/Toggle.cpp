// Toggle: an on/off UI control.
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

// Flips a flag on a tap and fades the graphic to match; both setters pass through set(), which
// ignores an unchanged state, so the event fires on real changes only.
OVALUNE_REGISTER_COMPONENT(Toggle)

void Toggle::fields(Fields& f) {
    Selectable::fields(f);
    f("graphic", graphic);
    f("isOn", isOn_);
    f("onValueChanged", onValueChanged);
}

void Toggle::operations(Operations<Toggle>& o) {
    o.on("setIsOn", &Toggle::setIsOn);
    o.inherit<Selectable>();
}

// The loaded isOn went straight into the field, so the graphic is matched to it here.
void Toggle::OnEnable() { updateGraphic(); }

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    updateGraphic();
    if (notify) onValueChanged.invoke(on);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::onPointerClick() {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::updateGraphic() {
    if (Graphic* g = graphic.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

}  // namespace ovalune
