/*
 * Writes the version line at start, then hands over to the preload manager through a delayed call,
 * so the splash stays up for waitTime seconds.
 */
#include "page_player/SplashSceneManager.h"

#include "page_player/PageChecks.h"
#include "page_player/PreloadManager.h"
#include "platform/core/CheckContext.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"

namespace Veltrane {

void SplashSceneManager::Start() {
    InitialSetup();
}

void SplashSceneManager::InitialSetup() {
    versionText->text = "Version " + Platform::Application::version();
    // The call is made by name, so renaming StartComics means changing this string too.
    Invoke("StartComics", waitTime);
}

void SplashSceneManager::StartComics() {
    PreloadManager::reference->ChangeScene(sceneToLoad);
}

void SplashSceneManager::CheckScene(Platform::CheckContext& context) const {
    Checks::SceneName(context, "sceneToLoad", sceneToLoad, "the splash");
}

}  // namespace Veltrane
