// loadingPanel: removes itself after a fixed time.
#include "screens/loadingPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(loadingPanel)

void loadingPanel::Start() {
    Time::setTimeScale(1);
    destroy(gameObject(), 7);
}

}  // namespace ovalune
