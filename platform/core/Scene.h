#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class GameObject;
class Engine;

// A loaded scene: its root objects in sibling order.
struct Scene {
    std::string name;
    int buildIndex = -1;
    bool keepAlive = false;  // the scene of objects kept alive across scene loads
    std::vector<std::unique_ptr<GameObject>> roots;
};

// Builds a scene's objects: called with the engine while the new scene is the one that
// receives new root objects. Components' Awake/OnEnable run after the builder returns.
using SceneBuilder = std::function<void(Engine&)>;

// The scenes a story has, by name, in build order.
class SceneCatalogue {
  public:
    void Add(std::string name, SceneBuilder builder);
    int IndexOf(const std::string& name) const;
    const SceneBuilder* Builder(const std::string& name) const;
    size_t Count() const { return entries_.size(); }
    const std::string& NameAt(size_t i) const { return entries_[i].name; }

  private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> entries_;
};

// An asynchronous scene load. Progress runs 0..0.9 while loading and stays at 0.9 while
// the activation gate is closed; once open, the scene is shown at the end of the frame
// and progress becomes 1.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

  private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    int framesLoading = 0;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Platform
