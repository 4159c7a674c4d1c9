#pragma once

#include "page_player/IBranchAction.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
}

namespace Veltrane {

class ComicPanelBranch;

// A choice the reader taps: a button on the action's own object whose click runs EndAction
// (bound in scene data). The button's interactable flag mirrors whether it is choosable.
class BranchActionUITap : public Platform::Component, public IBranchAction {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<ComicPanelBranch>& Panel() const { return panel; }
    void Awake() override;

    void InitialSetup();
    void SetComicPanel(Platform::Ref<ComicPanelBranch> panel) override;
    void SetBranchIndex(int index) override;
    void WaitAction() override;
    void StartAction() override;
    void PauseAction() override;
    void ResumeAction() override;
    void EndAction() override;
    void ResetAction() override;
    void OnStart() override;
    void OnEnd() override;

    bool IsInteractable() const { return isInteractable; }
    int BranchActionIndex() const { return branchActionIndex; }

  private:
    void SetInteractable(bool interactable);

    bool isInteractable = false;
    bool paused = false;
    bool interactableBeforePause = false;
    Platform::Ref<Platform::Button> uiButton;
    int branchActionIndex = -1;
    Platform::Ref<ComicPanelBranch> panel;
};

}  // namespace Veltrane
