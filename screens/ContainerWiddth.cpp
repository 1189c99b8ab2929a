// ContainerWiddth: container sized to its content.
#include "screens/ContainerWiddth.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Sets the container's width from its child's after a one-second wait, keeping its height; a
// missing transform on either side leaves the size alone.
OVALUNE_REGISTER_COMPONENT(ContainerWiddth)

void ContainerWiddth::fields(Fields& f) {
    f("Child", Child);
    f("rect", rect);
}

void ContainerWiddth::Start() {
    rect = getComponent<RectTransform>();
    startRoutine(widen());
}

Routine ContainerWiddth::widen() {
    co_await seconds(1);
    RectTransform* own = rect.get();
    RectTransform* child = Child.get();
    if (!own || !child) co_return;
    // A child 1000 wide makes the container 1200 wide.
    own->setSizeDelta({child->rect().width + 200, own->rect().height});
}

}  // namespace ovalune
