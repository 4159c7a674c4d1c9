/*
 * Passes a tap on one choice of a branch point from its button to the controller. The controller
 * is handed in and the element switched on or off from outside; a tap then sends the branch number
 * back and ends the interaction. Awake must run before SetInteractibility, which uses the button
 * found there.
 */
#include "interactions/InteractionBranchElement.h"

#include "interactions/InteractionBranch.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace VEL::Interactables {

void InteractionBranchElement::Awake() {
    buttonControl = GetComponent<Platform::Button>();
    isInteractable = false;
    buttonControl->interactable = false;
}

void InteractionBranchElement::SetInteractionObject(Platform::Ref<InteractionBranch> controller) {
    interactionController = controller;
}

void InteractionBranchElement::SetInteractibility(bool value) {
    isInteractable = value;
    buttonControl->interactable = value;
}

void InteractionBranchElement::TapAction(int branchNum) {
    // Only an interactable button delivers a tap, so the element's own flag is not tested.
    Platform::Debug::Log("TapAction -> Branch selected");
    // The choice is handed over first, so that it is made before the interaction ends.
    interactionController->SelectBranch(branchNum);
    interactionController->EndInteraction();
    Platform::Debug::Log("TapAction -> End interaction called");
}

Platform::ArgRange InteractionBranchElement::BranchRange(const Platform::CheckContext&) const {
    // Numbering starts at 1; the controller's selectedBranch starts at 0, which names no branch.
    return {1, 2, "the branches"};
}

}  // namespace VEL::Interactables
