#include "frontend/EndScreenManager.h"

#include "frontend/PointerHeld.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "player/SceneChanger.h"
#include "player/SceneChecks.h"

namespace VEL::UI {

void EndScreenManager::Start() {
    Invoke("LoadMenu", waitTime);
}

void EndScreenManager::Update() {
    // Held presses repeat the request each frame; the scene changer drops it while loading.
    if (!PointerHeld(engine().input())) return;
    CancelInvoke();
    LoadMenu();
}

void EndScreenManager::LoadMenu() {
    Utility::SceneChanger::reference->ChangeScene(sceneToLoad, false);
}

void EndScreenManager::CheckScene(Platform::CheckContext& context) const {
    Checks::SceneName(context, "sceneToLoad", sceneToLoad, "the end screen", false);
}

}  // namespace VEL::UI
