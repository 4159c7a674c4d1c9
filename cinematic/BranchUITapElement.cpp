#include "cinematic/BranchUITapElement.h"

#include "cinematic/InteractionBranch.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace VeltraneCinematic {

void BranchUITapElement::Awake() {
    InitialSetup();
}

void BranchUITapElement::InitialSetup() {
    buttonControl = GetComponent<Platform::Button>();
    IsInteractable = false;
    buttonControl->interactable = false;
}

void BranchUITapElement::SetInteractionObject(
    Platform::Ref<InteractionBranch> _interactionController) {
    interactionController = _interactionController;
}

void BranchUITapElement::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
    buttonControl->interactable = _isInteractable;
}

void BranchUITapElement::TapAction(int branchNum) {
    InteractionBranch& interaction = *interactionController;
    interaction.selectedBranch = branchNum;
    interaction.IsInteractable = false;
    interaction.OnEnd();
}

}  // namespace VeltraneCinematic
