// VirtualButton: a UI click becomes a virtual button press.
#include "engine/packages/VirtualButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/packages/VirtualInput.h"
#include "engine/ui/Button.h"

namespace ovalune {

// Forwards clicks on the object's Button to VirtualInput under buttonName, from Awake() until
// OnDestroy() removes the listener.
OVALUNE_REGISTER_COMPONENT(VirtualButton)

void VirtualButton::operations(Operations<VirtualButton>& o) { o.on("press", &VirtualButton::press); }

void VirtualButton::Awake() {
    if (Button* b = getComponent<Button>()) {
        // The callback holds a Ref instead of `this`, so a click after the component is gone finds
        // null and does nothing.
        Ref<VirtualButton> self(this);
        listener_ = b->onClick.addListener([self] {
            if (VirtualButton* v = self.get()) v->press();
        });
    }
}

void VirtualButton::OnDestroy() {
    if (Button* b = getComponent<Button>(); b && listener_) b->onClick.removeListener(listener_);
}

void VirtualButton::press() { VirtualInput::pressButton(buttonName); }

}  // namespace ovalune
