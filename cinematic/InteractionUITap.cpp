/*
 * Counts taps against the number of buttons found at setup, and switches the buttons off through
 * OnEnd when the two are equal.
 */
#include "cinematic/InteractionUITap.h"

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

void InteractionUITap::EndInteraction() {
    CountTap();
}

void InteractionUITap::CountTap() {
    ++goalsReached;
    if (goalsReached == maxGoals) {
        // OnEnd passes this flag on to the buttons, so it has to be false by then.
        IsInteractable = false;
        OnEnd();
    }
}

}  // namespace VeltraneCinematic
