// WindowRenderSystem: draws the window's frame in the render phase.
#include "app/window/WindowRenderSystem.h"

#include <memory>

#include "app/window/AdSandboxPictures.h"

namespace ovalune {

namespace {
std::function<void()>& drawer() {
    static std::function<void()> d;
    return d;
}
}  // namespace

void WindowRenderSystem::render() {
    if (drawer()) drawer()();
}

void WindowRenderSystem::setDrawer(std::function<void()> d) { drawer() = std::move(d); }

SystemList windowSystems() { return {systemOf<AdSandboxPictures>(), systemOf<WindowRenderSystem>()}; }

}  // namespace ovalune
