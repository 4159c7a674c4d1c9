#include "interactions/InteractionBranch.h"

#include "interactions/InteractionBranchElement.h"
#include "interactions/InteractionSupport.h"
#include "platform/core/Engine.h"

namespace VEL::Interactables {

void InteractionBranch::Start() {
    selectedBranch = 0;
    isInteractable = false;
    branchOneElement->SetInteractionObject(this);
    branchTwoElement->SetInteractionObject(this);
    SetElementsInteractable(isInteractable);
}

void InteractionBranch::StartInteraction() {
    Support::DisableControls();
    isInteractable = true;
    OnStart();
}

void InteractionBranch::OnStart() {
    SetElementsInteractable(true);
    if (pauseTimeline) Support::PauseTimeline();
}

void InteractionBranch::SelectBranch(int branchNum) {
    selectedBranch = branchNum;
    Platform::Debug::Log("Select branch called");
}

void InteractionBranch::EndInteraction() {
    Support::EnableControls();
    isInteractable = false;
    OnEnd();
    Platform::Debug::Log("End interaction called");
}

void InteractionBranch::OnEnd() {
    Platform::Debug::Log("OnEnd called");
    if (pauseTimeline) Support::ResumeTimeline();
    SetElementsInteractable(false);

    if (selectedBranch == 1) {
        Platform::Debug::Log("Selected Branch 1");
        JumpTo(branchOneJumpTime, branchOneForcedJump);
    } else if (selectedBranch == 2) {
        JumpTo(branchTwoJumpTime, branchTwoForcedJump);
    }
}

void InteractionBranch::JumpTo(float secs, bool forced) {
    auto& director = *Managers::ChapterDirector::reference;
    if (forced)
        director.JumpToTimeForced(secs);
    else
        director.JumpToTime(secs);
}

void InteractionBranch::SetElementsInteractable(bool value) {
    branchOneElement->SetInteractibility(value);
    branchTwoElement->SetInteractibility(value);
}

}  // namespace VEL::Interactables
