// StartupLoader: the start-up scene's hand-over: shows the splash for `delay` seconds of real
// time, then loads `nextScene`. The ad hub and the remote list reader sit beside it.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace ovalune {

class StartupLoader : public Behaviour {
    OVALUNE_COMPONENT(StartupLoader)

    std::string nextScene = "MainMenu";
    float delay = 1;  // seconds

    void fields(Fields& f) override;
    void Start() override;

private:
    Routine handOver();
};

}  // namespace ovalune
