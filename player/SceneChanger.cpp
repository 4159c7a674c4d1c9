/*
 * Both ChangeScene forms end in the by-name one, which stores the target and the discrete choice
 * in members and then starts the LoadScene routine. That routine hands the members to
 * LoadSceneBehindBars and closes the loading screen from a callback. Setup must have run before
 * the screen can show, since it finds the animator that receives the triggers.
 */
#include "player/SceneChanger.h"

#include "platform/animation/Animator.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoadingBars.h"

namespace VEL::Utility {

void SceneChanger::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::KeptAlive,
                             [this] { Setup(); });
}

void SceneChanger::Setup() {
    animController = GetComponent<Platform::Animator>();
    for (auto& bar : progressBars)
        if (bar) bar->SetFillAmount(0);
}

void SceneChanger::SetTrigger(const std::string& trigger) {
    // Without an animator there is no loading screen to show; the load still runs.
    if (!animController) return;
    // A trigger stays set until a transition uses it, so both are cleared first; otherwise an
    // unused Show could fire after a later Close.
    animController->ResetTrigger(showParam);
    animController->ResetTrigger(closeParam);
    animController->SetTrigger(trigger);
}

void SceneChanger::ShowLoadingScreen() {
    SetTrigger(showParam);
}

void SceneChanger::HideLoadingScreen() {
    SetTrigger(closeParam);
}

void SceneChanger::ChangeScene(const std::string& sceneName, bool loadDiscretely) {
    if (isLoadingInProgress) return;
    Platform::Engine& e = engine();
    // Tested before any member changes, so an unknown name never leaves a loading screen up.
    if (!e.catalogue().Builder(sceneName)) {
        // The engine writes the error line naming the scene; nothing else changes.
        e.LoadSceneAsync(sceneName);
        return;
    }
    isDiscrete = loadDiscretely;
    if (!isDiscrete) ShowLoadingScreen();
    sceneToLoadName = sceneName;
    StartRoutine("LoadScene", LoadScene());
}

void SceneChanger::ChangeScene(int index, bool loadDiscretely) {
    // An index that yields no name starts nothing.
    if (auto name = Platform::LoadedSceneAt(*this, "ChangeScene", index))
        ChangeScene(*name, loadDiscretely);
}

Platform::Routine SceneChanger::LoadScene() {
    return Platform::LoadSceneBehindBars(engine(), sceneToLoadName, asyncOp, normalizedProgress,
                                         progressBars, isLoadingInProgress, [this] {
                                             // Closes only what ChangeScene opened: a discrete
                                             // load never set the show trigger.
                                             if (!isDiscrete) HideLoadingScreen();
                                         });
}

void SceneChanger::CheckScene(Platform::CheckContext& context) const {
    for (size_t i = 0; i < progressBars.size(); ++i)
        if (!progressBars[i])
            context.Warning("progressBars/" + std::to_string(i), "is empty; it is skipped");
    const Platform::GameObject* object = gameObjectRef().Get();
    if (object && !object->GetComponent<Platform::Animator>())
        context.Warning("", "has no Animator on its object, so the loading screen never shows");
}

}  // namespace VEL::Utility
