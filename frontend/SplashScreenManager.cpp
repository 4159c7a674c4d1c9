/*
 * Writes the version text and starts a timer that calls LoadMenu by name. There is no Update, so
 * no press shortens the wait.
 */
#include "frontend/SplashScreenManager.h"

#include "platform/core/CheckContext.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "player/SceneChanger.h"
#include "player/SceneChecks.h"

namespace VEL::UI {

void SplashScreenManager::Start() {
    // The handle is used untested, so CheckScene lists it as required.
    versionText->text = "Version " + Platform::Application::version();
    Invoke("LoadMenu", waitTime);
}

void SplashScreenManager::LoadMenu() {
    Utility::SceneChanger::reference->ChangeScene(sceneToLoad, false);
}

void SplashScreenManager::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "versionText", versionText);
    Checks::SceneName(context, "sceneToLoad", sceneToLoad, "the splash", false);
}

}  // namespace VEL::UI
