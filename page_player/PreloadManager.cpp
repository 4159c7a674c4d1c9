/*
 * Runs one scene change at a time as a routine, with or without the loading screen. A request is
 * dropped while a load is running or when the scene is unknown; otherwise the scene name and the
 * discrete flag are stored as members, and LoadAsync reads them from there.
 */
#include "page_player/PreloadManager.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoadingBars.h"

namespace Veltrane {

void PreloadManager::Awake() {
    // Set-up is handed over as a callback, leaving ClaimSingleton to run it as part of the claim.
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::KeptAlive,
                             [this] { InitialSetup(); });
}

void PreloadManager::InitialSetup() {
    animController = GetComponent<Platform::Animator>();
    for (auto& fill : progressBarFills)
        if (fill) fill->SetFillAmount(0);
}

void PreloadManager::ResetAnimTriggers() {
    if (!animController) return;
    animController->ResetTrigger(showParam);
    animController->ResetTrigger(closeParam);
}

void PreloadManager::SetLoadingScreenTrigger(const std::string& trigger) {
    // Without an animator there is no loading screen to show; the load still runs.
    if (!animController) return;
    // Clears a show or close trigger still pending, so only the new one can play.
    ResetAnimTriggers();
    animController->SetTrigger(trigger);
}

bool PreloadManager::CanLoad(const std::string& sceneName) {
    Platform::Engine& e = engine();
    if (e.catalogue().Builder(sceneName)) return true;
    // The engine writes the error line naming the scene; nothing else changes.
    e.LoadSceneAsync(sceneName);
    return false;
}

void PreloadManager::ChangeScene(const std::string& sceneName) {
    if (isLoadingInProgress) return;
    if (!CanLoad(sceneName)) return;
    isDiscrete = false;
    SetLoadingScreenTrigger(showParam);
    // Must be set before the routine starts, since LoadAsync takes the name from this member.
    sceneToLoadName = sceneName;
    StartRoutine("LoadAsync", LoadAsync());
}

void PreloadManager::ChangeScene(int index) {
    // An empty result ends the call here; a found name goes through the checks of the string
    // overload.
    if (auto name = Platform::LoadedSceneAt(*this, "ChangeScene", index)) ChangeScene(*name);
}

void PreloadManager::ChangeSceneDiscrete(const std::string& sceneName) {
    if (isLoadingInProgress) return;
    if (!CanLoad(sceneName)) return;
    sceneToLoadName = sceneName;
    isDiscrete = true;
    StartRoutine("LoadAsync", LoadAsync());
}

void PreloadManager::ChangeSceneDiscrete(int index) {
    if (auto name = Platform::LoadedSceneAt(*this, "ChangeSceneDiscrete", index))
        ChangeSceneDiscrete(*name);
}

Platform::Routine PreloadManager::LoadAsync() {
    return Platform::LoadSceneBehindBars(engine(), sceneToLoadName, asyncOp, normalizedProgress,
                                         progressBarFills, isLoadingInProgress, [this] {
                                             // The flag is read when this callback runs, not when
                                             // the load starts; it still fits because requests
                                             // made meanwhile return before changing it.
                                             if (!isDiscrete) SetLoadingScreenTrigger(closeParam);
                                         });
}

}  // namespace Veltrane
