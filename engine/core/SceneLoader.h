// SceneLoader: the build list, scene sources, and loading a scene at its point in the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace ovalune {

/// A load is requested at any time and happens in the frame's scene phase: the new scene is
/// built staged (no callbacks), then the old scenes' objects go (all but the kept ones), the
/// systems hear of it, the new objects wake, the scene-loaded callbacks run, and what those
/// destroyed goes before anything starts. A background load is built and then held until its
/// activation is allowed; a newer request replaces one still waiting.
class Engine::SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : e_(engine) {}

    /// Reads content/build.json; a damaged list is one log line and the list stays empty.
    void readBuildList();
    std::vector<std::string> buildList;

    void addSource(std::string name, std::string json) { sources_[std::move(name)] = std::move(json); }
    void addBuilder(std::string name, std::function<void()> build) { builders_[std::move(name)] = std::move(build); }
    void request(std::string name, std::shared_ptr<AsyncOperation::State> async);
    bool pending() const { return static_cast<bool>(pending_); }
    int loaded() const { return loaded_; }
    /// The scene phase of the frame.
    void process();

    int addLoadedCallback(std::function<void(const Scene&)> cb, const Component* owner);
    void removeLoadedCallback(int id);

    /// Moves a root object into the scene kept across loads.
    void keepAcrossLoads(GameObject& g);

private:
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation::State> async;
        std::unique_ptr<Scene> staged;
        bool built = false;
    };
    struct LoadedCallback {
        int id;
        std::function<void(const Scene&)> fn;
        Ref<Object> owner;
        bool hasOwner;
    };

    std::unique_ptr<Scene> build(const std::string& name, int buildIndex);
    void commit(std::unique_ptr<Scene> staged);

    Engine& e_;
    std::unordered_map<std::string, std::string> sources_;
    std::unordered_map<std::string, std::function<void()>> builders_;
    std::unique_ptr<PendingLoad> pending_;
    std::vector<LoadedCallback> callbacks_;
    int nextCallbackId_ = 1;
    int loaded_ = 0;
};

}  // namespace ovalune
