/*
 * Ends the interaction on the first count after setup, whether it comes from EndInteraction or
 * from a direct CountGoal call.
 */
#include "cinematic/InteractionSlide.h"

#include "cinematic/CinematicChecks.h"
#include "cinematic/ElementSlideDrag.h"
#include "cinematic/ElementSlideGoal.h"

namespace VeltraneCinematic {

void InteractionSlide::Start() {
    InitialSetup();
}

void InteractionSlide::InitialSetup() {
    IsInteractable = false;
    goalsReached = 0;
    SetElementsInteractableObject();
    SetElementsInteractability();
}

void InteractionSlide::SetElementsInteractableObject() {
    goalElement->SetInteractionObject(this);
}

void InteractionSlide::SetElementsInteractability() {
    goalElement->SetInteractibility(IsInteractable);
    dragElement->SetInteractibility(IsInteractable);
}

void InteractionSlide::EndInteraction() {
    CountGoal();
}

void InteractionSlide::CountGoal() {
    // The test sees the count before the increment: 0 ends the interaction, 1 and up only raise
    // the number.
    if (goalsReached++ == 0) {
        IsInteractable = false;
        OnEnd();
    }
}

// Both handles are used untested during setup, so the scene has to supply them.
void InteractionSlide::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "goalElement", goalElement);
    Checks::Required(context, "dragElement", dragElement);
}

}  // namespace VeltraneCinematic
