// VirtualButton: makes an on-screen button (the action button) press a virtual button that the
// character's input component reads, as a key would be.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class VirtualButton : public Behaviour {
    OVALUNE_COMPONENT(VirtualButton)

    std::string buttonName = "Action";

    void fields(Fields& f) override {
        f("buttonName", buttonName);
        f("listener", listener_);
    }
    static void operations(Operations<VirtualButton>& o);
    /// Listens to the Button on the same object, when there is one.
    void Awake() override;
    void OnDestroy() override;

    void press();

private:
    int listener_ = 0;
};

}  // namespace ovalune
