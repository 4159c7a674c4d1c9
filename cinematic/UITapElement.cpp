/*
 * Holds a tap button off until its interaction switches it on, and forwards each tap to CountTap.
 * SetInteractionObject has to come before the first tap, as TapAction uses the handle untested.
 */
#include "cinematic/UITapElement.h"

#include "cinematic/InteractionUITap.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace VeltraneCinematic {

void UITapElement::Awake() {
    InitialSetup();
}

void UITapElement::InitialSetup() {
    buttonControl = GetComponent<Platform::Button>();
    IsInteractable = false;
    buttonControl->interactable = false;
}

void UITapElement::SetInteractionObject(Platform::Ref<InteractionUITap> _interactionController) {
    interactionController = _interactionController;
}

void UITapElement::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
    // The button has its own flag, which must follow IsInteractable.
    buttonControl->interactable = _isInteractable;
}

void UITapElement::TapAction() {
    interactionController->CountTap();
}

}  // namespace VeltraneCinematic
