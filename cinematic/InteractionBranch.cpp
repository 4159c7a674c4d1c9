/*
 * Drives both choice buttons from one shared flag and, at the end, jumps the timeline according to
 * the recorded branch. SelectBranch only stores the number; the jump is made in OnEnd, so the
 * choice has to be stored before EndInteraction or OnEnd is called.
 */
#include "cinematic/InteractionBranch.h"

#include "cinematic/BranchUITapElement.h"
#include "cinematic/ComicDirector.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/TypeRegistry.h"

namespace VeltraneCinematic {

void InteractionBranch::Start() {
    InitialSetup();
}

void InteractionBranch::InitialSetup() {
    selectedBranch = 0;
    IsInteractable = false;
    SetElementsInteractableObject();
    SetElementsInteractibility();
}

void InteractionBranch::SetElementsInteractableObject() {
    branchOneElement->SetInteractionObject(this);
    branchTwoElement->SetInteractionObject(this);
}

void InteractionBranch::SetElementsInteractibility() {
    branchOneElement->SetInteractibility(IsInteractable);
    branchTwoElement->SetInteractibility(IsInteractable);
}

void InteractionBranch::StartInteraction() {
    IsInteractable = true;
    SetElementsInteractibility();
}

void InteractionBranch::EndInteraction() {
    // Cleared before OnEnd, which hands the flag to both buttons; the other way round they would
    // stay on.
    IsInteractable = false;
    OnEnd();
}

void InteractionBranch::OnStart() {
    SetElementsInteractibility();
}

void InteractionBranch::OnEnd() {
    SetElementsInteractibility();
    // With 0, or a number such as 3 that SelectBranch logged but kept, neither test matches and no
    // jump is made.
    if (selectedBranch == 2)
        ComicDirector::reference->JumpToTime(branchTwoJumpTime);
    else if (selectedBranch == 1)
        ComicDirector::reference->JumpToTimeForced(branchOneJumpTime);
}

void InteractionBranch::SelectBranch(int branchNum) {
    // Kept, but a number that is no branch makes the end jump nowhere.
    if (branchNum < 1 || branchNum > 2)
        Platform::LogOutOfRange(*this, "SelectBranch", branchNum, "the branches", 1, 2,
                                "the end of the interaction jumps nowhere");
    selectedBranch = branchNum;
}

Platform::ArgRange InteractionBranch::BranchRange(const Platform::CheckContext&) const {
    return {1, 2, "the branches"};
}

}  // namespace VeltraneCinematic
