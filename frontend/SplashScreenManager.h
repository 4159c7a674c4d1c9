#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
class Text;
}  // namespace Platform

namespace VEL::UI {

// The splash scene: shows the app's version, then opens the next scene after a few seconds.
// It cannot be skipped.
class SplashScreenManager : public Platform::Component {
  public:
    Platform::Ref<Platform::Text> versionText;
    float waitTime = 4;
    std::string sceneToLoad = "2-MainMenu";

    void Start() override;
    void LoadMenu();

    void CheckScene(Platform::CheckContext& context) const;
};

}  // namespace VEL::UI
