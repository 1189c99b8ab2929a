// Toggle: a UI check box: a tap flips isOn, shows or hides its check mark and reports the change.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class Toggle : public Selectable {
    OVALUNE_COMPONENT(Toggle)

    Ref<Graphic> graphic;  // the check mark, faded out while off
    /// Called with the new state whenever it changes (not by setIsOnWithoutNotify).
    UIEvent<bool> onValueChanged;

    void fields(Fields& f) override;
    void OnEnable() override;
    static void operations(Operations<Toggle>& o);

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onPointerClick() override;
    bool handlesClick() const override { return true; }

private:
    void set(bool on, bool notify);
    void updateGraphic();
    bool isOn_ = true;
};

}  // namespace ovalune
