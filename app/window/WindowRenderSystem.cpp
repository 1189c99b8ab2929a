// WindowRenderSystem: draws the window's frame in the render phase.
#include "app/window/WindowRenderSystem.h"

#include <memory>

namespace ovalune {

namespace {
std::function<void()>& drawer() {
    static std::function<void()> d;
    return d;
}

const bool registered = [] {
    Engine::registerSystem([]() -> std::unique_ptr<EngineSystem> { return std::make_unique<WindowRenderSystem>(); },
                           SystemOrder::Render + 10);
    return true;
}();
}  // namespace

void WindowRenderSystem::render() {
    if (drawer()) drawer()();
}

void WindowRenderSystem::setDrawer(std::function<void()> d) { drawer() = std::move(d); }

}  // namespace ovalune
