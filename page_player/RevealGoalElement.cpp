/*
 * Counts the goal as met once its area count is zero, and passes end requests to the interaction
 * given through SetInteractionObject.
 */
#include "page_player/RevealGoalElement.h"

#include "page_player/RevealInteraction.h"

namespace Veltrane {

void RevealGoalElement::SetInteractionObject(Platform::Ref<RevealInteraction> _interaction) {
    interaction = _interaction;
}

bool RevealGoalElement::IsSatisfied() const {
    return goalArea.count == 0;
}

void RevealGoalElement::RequestEndInteraction() {
    interaction->Invoke("EndInteraction", 1);
}

}  // namespace Veltrane
