// ObjectLifetime: the engine's store of game objects, from creation to the end-of-frame free.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ovalune {

/// Destroy marks; the frame's destroy phase (processDestroys) runs the marks that are due. An
/// object destroyed there or at once (destroyNow) leaves the store for the graveyard, whose
/// memory goes at the end of the frame, so code that destroys its own object finishes safely.
class Engine::ObjectLifetime {
public:
    explicit ObjectLifetime(Engine& engine) : e_(engine) {}

    /// A new object in `scene` (a root), not yet awoken.
    GameObject& newObject(std::string name, Scene* scene);
    std::size_t count() const { return objects_.size(); }

    /// Marks `o` for the end of this frame, or for `delaySeconds` of scaled time from now.
    void destroy(Object& o, double delaySeconds);
    void destroyImmediate(Object& o);
    /// OnDisable and OnDestroy for the whole tree, references empty at once, memory to the graveyard.
    void destroyNow(GameObject& g);
    void destroyComponentNow(Component& c);
    /// Every object of `scene`, templates included.
    void destroyScene(Scene& scene);
    /// The destroy phase of the frame: timed destroys that are due, then every mark.
    void processDestroys();
    /// Frees what was destroyed (end of frame, and before an old scene's memory goes).
    void freeGraveyard();
    /// Deletes every object left (the engine's shutdown, after destroyScene on each scene).
    void clear() { objects_.clear(); }

private:
    struct TimedDestroy {
        double at;
        ObjectId id;
    };
    void retireTree(GameObject& g);
    void detach(GameObject& g);
    void stopRoutinesOf(Component& c);

    Engine& e_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<GameObject*> needsCompaction_;
    std::vector<ObjectId> markedForDestroy_;
    std::vector<TimedDestroy> timedDestroys_;
};

}  // namespace ovalune
