/*
 * Runs a shot with one goal and one dragged element. Start links the goal to this controller and
 * makes both inert, StartInteraction switches them on through OnStart, and the goal's report to
 * EndInteraction switches them off through OnEnd.
 */
#include "interactions/InteractionSlide.h"

#include "interactions/InteractionSlideElementDrag.h"
#include "interactions/InteractionSlideElementGoal.h"
#include "interactions/InteractionSupport.h"
#include "player/SceneChecks.h"

namespace VEL::Interactables {

void InteractionSlide::Start() {
    IsInteractable = false;
    goalsReached = 0;
    goalElement->SetInteractionObject(this);
    SetElementsInteractable(false);
}

void InteractionSlide::StartInteraction() {
    IsInteractable = true;
    OnStart();
}

void InteractionSlide::EndInteraction() {
    // The first call after Start sees 0 and goes on; later ones see 1 or more and return, so the
    // resume is not scheduled twice.
    if (goalsReached++ != 0) return;
    IsInteractable = false;
    OnEnd();
}

void InteractionSlide::SetElementsInteractable(bool value) {
    goalElement->SetInteractibility(value);
    dragElement->SetInteractibility(value);
}

// Start uses both references without testing them, so both are required.
void InteractionSlide::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "goalElement", goalElement);
    Checks::Required(context, "dragElement", dragElement);
}

}  // namespace VEL::Interactables
