#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace Platform {
class Animator;
class Image;
}  // namespace Platform

namespace Veltrane {

// The page player's scene loader: loads a scene asynchronously, optionally behind the
// animated loading screen, drives the progress fills, holds the new scene back until the
// shown progress is full, then lets it appear. One load at a time: a request made while a
// load runs is dropped, and an accepted request marks the loader busy before it returns.
// Lives across scene loads; copies in later scenes remove themselves.
class PreloadManager : public Platform::Component {
  public:
    static inline Platform::Ref<PreloadManager> reference;

    std::vector<Platform::Ref<Platform::Image>> progressBarFills;
    std::string showParam = "Show";
    std::string closeParam = "Hide";

    void Awake() override;

    void InitialSetup();
    // With the loading screen.
    void ChangeScene(const std::string& sceneName);
    // The scene at `index` among the loaded scenes (0: the scene now shown).
    void ChangeScene(int index);
    // Without showing or hiding the loading screen; the fills are still driven.
    void ChangeSceneDiscrete(const std::string& sceneName);
    void ChangeSceneDiscrete(int index);
    void ResetAnimTriggers();

    bool IsLoadingInProgress() const { return isLoadingInProgress; }
    float NormalizedProgress() const { return normalizedProgress; }

  private:
    // False (with the engine's error line) when the story has no scene of that name.
    bool CanLoad(const std::string& sceneName);
    void SetLoadingScreenTrigger(const std::string& trigger);
    Platform::Routine LoadAsync();

    Platform::Ref<Platform::Animator> animController;
    Platform::AsyncOperationPtr asyncOp;
    float normalizedProgress = 0;
    std::string sceneToLoadName;
    bool isLoadingInProgress = false;
    bool isDiscrete = false;
};

}  // namespace Veltrane
