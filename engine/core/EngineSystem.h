// EngineSystem: a part of the engine that takes its turn in the frame (physics, input, rendering...).
#pragma once

#include <memory>
#include <vector>

namespace ovalune {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the clock has advanced, before anything runs (input latching).
    virtual void beginFrame() {}
    virtual void fixedStep() {}
    virtual void pointerEvents() {}
    /// After Update and routines, before LateUpdate: animation writes its poses here, so
    /// LateUpdate sees (and may override) this frame's animated values.
    virtual void animate() {}
    virtual void render() {}
    /// After the old scene's objects are gone and before the new scene's are awoken.
    virtual void sceneUnloaded() {}
};

/// Makes one system; called by the engine once it is running (systems may look up services).
using SystemFactory = std::unique_ptr<EngineSystem> (*)();
/// The systems an engine runs, in the order they take their turn in every phase: whoever builds
/// an engine says which it wants (the game: all of them; a test: what it exercises).
using SystemList = std::vector<SystemFactory>;

/// A factory for a default-constructible system.
template <class T>
SystemFactory systemOf() {
    return []() -> std::unique_ptr<EngineSystem> { return std::make_unique<T>(); };
}

}  // namespace ovalune
