// WindowRenderSystem: the window's turn in the engine's render phase. While a window is open it
// draws the frame there, after everything else has rendered, so that a routine waiting for the
// end of the frame finds it drawn. Headless runs have no drawer and it does nothing.
#pragma once

#include <functional>

#include "engine/core/Engine.h"

namespace ovalune {

class WindowRenderSystem : public EngineSystem {
public:
    void render() override;
    /// Sets what draws a frame; an empty function when the window closes.
    static void setDrawer(std::function<void()> drawer);
};

/// What a front end with a window adds to the engine's systems: the sandbox ads' pictures for
/// the screen, and the window's drawing last in the render phase.
SystemList windowSystems();

}  // namespace ovalune
