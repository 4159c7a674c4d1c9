/*
 * Links a button to a branch interaction: it starts disabled, is switched through
 * SetInteractibility, and a tap passes the chosen branch on and ends the interaction.
 */
#include "cinematic/BranchUITapElement.h"

#include "cinematic/InteractionBranch.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace VeltraneCinematic {

void BranchUITapElement::Awake() {
    InitialSetup();
}

void BranchUITapElement::InitialSetup() {
    buttonControl = GetComponent<Platform::Button>();
    // The flag and the button's own state are set together here and in SetInteractibility, so
    // Interactable() reports what was last applied.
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
    interaction.SelectBranch(branchNum);  // says so when the number is no branch
    interaction.IsInteractable = false;
    // Ending comes last, once the branch is selected and the interaction no longer accepts input.
    interaction.OnEnd();
}

Platform::ArgRange BranchUITapElement::BranchRange(const Platform::CheckContext&) const {
    return {1, 2, "the branches"};
}

}  // namespace VeltraneCinematic
