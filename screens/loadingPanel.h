// loadingPanel: a panel that resets the game speed and removes itself 7 s after it appears.
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class loadingPanel : public Behaviour {
    OVALUNE_COMPONENT(loadingPanel)

    void Start() override;
};

}  // namespace ovalune
