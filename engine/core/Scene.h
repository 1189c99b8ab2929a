// Scene: one loaded scene's root objects and templates, and the scene manager's interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovalune {

class GameObject;
class Component;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    /// Index in the build list, -1 for scenes built in code or kept across loads.
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    /// Template objects of this scene's content: never active, copied by instantiate.
    GameObject* findTemplate(std::string_view name) const;
    const std::vector<GameObject*>& templates() const { return templates_; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    friend class ContentLoader;
    friend class ContentBuilder;
    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templates_;
    bool persistent_ = false;  // the scene of objects kept across loads
};

/// A background scene load: progress stops at 0.9 until activation is allowed.
class AsyncOperation {
public:
    struct State {
        float progress = 0.0f;
        bool allowSceneActivation = true;
        bool isDone = false;
        bool failed = false;
    };
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> s) : s_(std::move(s)) {}
    float progress() const { return s_ ? s_->progress : 0.0f; }
    bool isDone() const { return s_ && s_->isDone; }
    bool failed() const { return s_ && s_->failed; }
    bool allowSceneActivation() const { return s_ && s_->allowSceneActivation; }
    void setAllowSceneActivation(bool allow) {
        if (s_) s_->allowSceneActivation = allow;
    }
    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    std::shared_ptr<State> s_;
};

/// Scene loading, by name or build index. Loads happen at the end of the frame.
class SceneManager {
public:
    static void loadScene(std::string_view name);
    static void loadScene(int buildIndex);
    static AsyncOperation loadSceneAsync(std::string_view name);
    static AsyncOperation loadSceneAsync(int buildIndex);
    static void reloadActiveScene();
    static const Scene& activeScene();
    static std::string activeSceneName();
    static int activeSceneBuildIndex();
    static int sceneCountInBuildSettings();
    /// Called after a new scene's objects are awoken and before any of them starts. With an
    /// owner, the callback is dropped once the owner is destroyed. Returns an id for remove.
    static int addSceneLoaded(std::function<void(const Scene&)> callback, const Component* owner = nullptr);
    static void removeSceneLoaded(int id);
};

}  // namespace ovalune
