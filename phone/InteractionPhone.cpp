/*
 * Ties the phone to a pause of the story: Start registers this object with phController and
 * reports it as not interactive, and later StartInteraction and EndInteraction flip
 * IsInteractable.
 */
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
    // SetElementsOn ignores its argument and forwards this flag, so the flag changes before
    // OnStart.
    IsInteractable = true;
    OnStart();
}

void InteractionPhone::EndInteraction() {
    Support::EnableControls();
    IsInteractable = false;
    OnEnd();
}

}  // namespace VEL::Interactables
