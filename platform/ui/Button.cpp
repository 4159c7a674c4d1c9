/*
 * Interactability is worked out afresh on each click, so a change to a canvas group counts from
 * the next click.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Platform {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Platform
