#include "phone/InteractionPhone.h"

#include "interactions/InteractionSupport.h"
#include "phone/PhoneController.h"

namespace VEL::Interactables {

void InteractionPhone::Start() {
    InitialSetup();
}

void InteractionPhone::InitialSetup() {
    IsInteractable = false;
    SetElementsInteractableObject();
    SetElementsInteractibility();
}

void InteractionPhone::SetElementsInteractableObject() {
    phController->SetInteractionObject(this);
}

void InteractionPhone::SetElementsInteractibility() {
    phController->SetInteractibility(IsInteractable);
}

void InteractionPhone::StartInteraction() {
    Support::DisableControls();
    IsInteractable = true;
    OnStart();
}

void InteractionPhone::EndInteraction() {
    Support::EnableControls();
    IsInteractable = false;
    OnEnd();
}

void InteractionPhone::OnStart() {
    SetElementsInteractibility();
    if (pauseTimelineOnInteraction) Support::PauseTimeline();
}

void InteractionPhone::OnEnd() {
    SetElementsInteractibility();
    // The call belongs to the director: it is dropped if the chapter is gone by then.
    if (pauseTimelineOnInteraction) Support::ResumeTimelineAfter(timelineResumeDelay);
}

}  // namespace VEL::Interactables
