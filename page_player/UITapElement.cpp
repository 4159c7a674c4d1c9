/*
 * Keeps a button's clickable state in step with a flag of its own and turns one tap into one
 * delayed EndInteraction call on the owning interaction, which must have been handed over through
 * SetInteractionObject before a tap arrives.
 */
#include "page_player/UITapElement.h"

#include "page_player/UITapInteraction.h"
#include "platform/core/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Button.h"

namespace Veltrane {

void UITapElement::Awake() {
    InitialSetup();
}

void UITapElement::InitialSetup() {
    controlButton = GetComponent<Platform::Button>();
    IsInteractable = false;
    controlButton->interactable = false;
}

void UITapElement::SetInteractionObject(Platform::Ref<UITapInteraction> _interaction) {
    interaction = _interaction;
}

void UITapElement::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
    SetButtonInteractable(_isInteractable);
}

void UITapElement::ResetElement() {
    IsInteractable = false;
    SetButtonInteractable(false);
}

void UITapElement::TapAction() {
    // The effect is optional; the element turns off and counts either way.
    if (endParticleEffect) endParticleEffect->Restart();
    IsInteractable = false;
    SetButtonInteractable(false);  // each element counts once
    interaction->Invoke("EndInteraction", 1);
}

void UITapElement::SetButtonInteractable(bool interactable) {
    // The interaction may set the state before this element's Awake has fetched the button, so the
    // button is looked up on demand.
    if (!controlButton) controlButton = GetComponent<Platform::Button>();
    controlButton->interactable = interactable;
}

}  // namespace Veltrane
