#include "cinematic/InteractionUITap.h"

#include "cinematic/CinematicSupport.h"
#include "cinematic/UITapElement.h"

namespace VeltraneCinematic {

void InteractionUITap::Start() {
    InitialSetup();
}

void InteractionUITap::InitialSetup() {
    IsInteractable = false;
    SetElementsInteractableObject();
    SetElementsInteractibility();
    maxGoals = static_cast<int>(tapElements.size());
    goalsReached = 0;
}

void InteractionUITap::SetElementsInteractableObject() {
    for (auto& element : tapElements) element->SetInteractionObject(this);
}

void InteractionUITap::SetElementsInteractibility() {
    for (auto& element : tapElements) element->SetInteractibility(IsInteractable);
}

void InteractionUITap::StartInteraction() {
    IsInteractable = true;
    OnStart();
}

void InteractionUITap::EndInteraction() {
    CountTap();
}

void InteractionUITap::OnStart() {
    SetElementsInteractibility();
    if (pauseTimelineOnInteraction) Support::PauseTimeline();
}

void InteractionUITap::OnEnd() {
    SetElementsInteractibility();
    if (pauseTimelineOnInteraction) Support::ResumeTimelineAfter(timelineResumeDelay);
}

void InteractionUITap::CountTap() {
    ++goalsReached;
    if (goalsReached == maxGoals) {
        IsInteractable = false;
        OnEnd();
    }
}

}  // namespace VeltraneCinematic
