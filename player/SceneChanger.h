#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace Platform {
class Animator;
class CheckContext;
class Image;
}  // namespace Platform

namespace VEL::Utility {

// Performs every scene change of the chapter player: loads the target scene behind the
// animated loading screen, drives the progress bars, holds the new scene back until the bars
// are full, then lets it appear. One load at a time; requests made meanwhile are dropped.
// Lives across scene loads; copies in later scenes remove themselves.
class SceneChanger : public Platform::Component {
  public:
    static inline Platform::Ref<SceneChanger> reference;

    std::vector<Platform::Ref<Platform::Image>> progressBars;
    std::string showParam = "Show";
    std::string closeParam = "Close";

    void Awake() override;

    void ChangeScene(const std::string& sceneName, bool loadDiscretely);
    // The scene at `index` among the loaded scenes (index 0 with one scene: a reload).
    void ChangeScene(int index, bool loadDiscretely);
    // The forms scene data calls: with the loading screen.
    void ChangeScene(const std::string& sceneName) { ChangeScene(sceneName, false); }
    void ChangeScene(int index) { ChangeScene(index, false); }

    bool IsLoadingInProgress() const { return isLoadingInProgress; }
    float NormalizedProgress() const { return normalizedProgress; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void Setup();
    void ShowLoadingScreen();
    void HideLoadingScreen();
    void SetTrigger(const std::string& trigger);
    Platform::Routine LoadScene();

    Platform::Ref<Platform::Animator> animController;
    Platform::AsyncOperationPtr asyncOp;
    float normalizedProgress = 0;
    std::string sceneToLoadName;
    bool isLoadingInProgress = false;
    bool isDiscrete = false;
};

}  // namespace VEL::Utility
