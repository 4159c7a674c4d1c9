#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
class Text;
}  // namespace Platform

namespace Veltrane {

// The page player's splash: shows the app's version, then loads the next scene behind the
// loading screen after waitTime seconds.
class SplashSceneManager : public Platform::Component {
  public:
    Platform::Ref<Platform::Text> versionText;
    float waitTime = 4;
    std::string sceneToLoad = "2-MainMenu";

    void Start() override;
    void InitialSetup();
    // Also the delayed call "StartComics".
    void StartComics();

    void CheckScene(Platform::CheckContext& context) const;
};

}  // namespace Veltrane
