#include "page_player/BranchActionUITap.h"

#include "page_player/ComicPanelBranch.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace Veltrane {

void BranchActionUITap::Awake() {
    InitialSetup();
}

void BranchActionUITap::InitialSetup() {
    uiButton = GetComponent<Platform::Button>();
    SetInteractable(false);
}

void BranchActionUITap::SetInteractable(bool interactable) {
    isInteractable = interactable;
    // The panel may reach the action before its own set-up ran.
    if (!uiButton) uiButton = GetComponent<Platform::Button>();
    if (Platform::Button* button = uiButton.Get()) button->interactable = isInteractable;
}

void BranchActionUITap::SetComicPanel(Platform::Ref<ComicPanelBranch> p) {
    panel = p;
}
void BranchActionUITap::SetBranchIndex(int index) {
    branchActionIndex = index;
}

void BranchActionUITap::WaitAction() {
    paused = false;
    SetInteractable(false);
}
void BranchActionUITap::StartAction() {
    paused = false;
    SetInteractable(true);
}
// A pause takes the choice away and a resume gives back what the pause took: a choice still
// closed before its panel's pre-end point stays closed.
void BranchActionUITap::PauseAction() {
    if (!paused) interactableBeforePause = isInteractable;
    paused = true;
    SetInteractable(false);
}
void BranchActionUITap::ResumeAction() {
    if (!paused) return;
    paused = false;
    SetInteractable(interactableBeforePause);
}
void BranchActionUITap::ResetAction() {
    paused = false;
    SetInteractable(false);
}

void BranchActionUITap::EndAction() {
    paused = false;
    SetInteractable(false);
    OnEnd();
}

void BranchActionUITap::OnEnd() {
    // An action never given a panel reports nothing.
    if (ComicPanelBranch* p = panel.Get()) p->OnBranchActionEnd(branchActionIndex);
}

void BranchActionUITap::OnStart() {
    if (ComicPanelBranch* p = panel.Get()) p->OnBranchActionStart(branchActionIndex);
}

}  // namespace Veltrane
