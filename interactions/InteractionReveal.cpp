/*
 * Counts revealed goals and ends the shot once all have reported. Start hands this controller to
 * the goals, StartInteraction switches the elements on through OnStart, and the goals report back
 * through EndInteraction.
 */
#include "interactions/InteractionReveal.h"

#include "interactions/InteractionRevealElementDrag.h"
#include "interactions/InteractionRevealElementGoal.h"
#include "interactions/InteractionSupport.h"

namespace VEL::Interactables {

void InteractionReveal::Start() {
    IsInteractable = false;
    maxGoals = static_cast<int>(goalElements.size());
    // Without goals the count starts at -1, so the first EndInteraction raises it to 0, which is
    // not below maxGoals, and ends the shot.
    goalsReached = maxGoals > 0 ? 0 : -1;
    for (auto& goal : goalElements) goal->SetInteractionObject(this);
    SetElementsInteractable(false);
}

void InteractionReveal::StartInteraction() {
    Support::DisableControls();
    IsInteractable = true;
    OnStart();
}

// With three goals, the calls that count 1 and 2 return and the third ends the shot.
void InteractionReveal::EndInteraction() {
    // Other goals may still be covered.
    if (++goalsReached < maxGoals) return;
    Support::EnableControls();
    IsInteractable = false;
    OnEnd();
}

void InteractionReveal::SetElementsInteractable(bool value) {
    for (auto& goal : goalElements) goal->SetInteractibility(value);
    for (auto& drag : dragElements) drag->SetInteractibility(value);
}

}  // namespace VEL::Interactables
