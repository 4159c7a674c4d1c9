/*
 * Decides when a goal is reached, by an exact collider count, and reports it to the interaction
 * one second later.
 */
#include "page_player/DragGoalElement.h"

#include "page_player/DragInteraction.h"

namespace Veltrane {

void DragGoalElement::SetInteractionObject(Platform::Ref<DragInteraction> _interaction) {
    interaction = _interaction;
}

bool DragGoalElement::IsSatisfied() const {
    return goalArea.count == maxExpectedColliders;
}

void DragGoalElement::RequestEndInteraction() {
    interaction->Invoke("EndInteraction", 1);
}

}  // namespace Veltrane
