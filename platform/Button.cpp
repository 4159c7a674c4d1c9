/*
 * Invokes the click listeners only while the button's own flag and its canvas groups both allow
 * interaction.
 */
#include "Button.h"

#include "CanvasGroup.h"
#include "GameObject.h"

namespace Platform {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Platform
