/*
 * Counts the goals reached and ends the interaction when the count meets the number of goals taken
 * at setup. EndInteraction goes through the same count, so with several goals a single call does
 * not end it.
 */
#include "cinematic/InteractionReveal.h"

#include "cinematic/ElementRevealDrag.h"
#include "cinematic/ElementRevealGoal.h"

namespace VeltraneCinematic {

void InteractionReveal::Start() {
    InitialSetup();
}

void InteractionReveal::InitialSetup() {
    IsInteractable = false;
    maxGoals = static_cast<int>(goalElements.size());
    // Without goals one EndInteraction ends it (-1 rises to 0).
    goalsReached = maxGoals > 0 ? 0 : -1;
    SetElementsInteractableObject();
    SetElementsInteractability();
}

void InteractionReveal::SetElementsInteractableObject() {
    for (auto& goal : goalElements) goal->SetInteractionObject(this);
}

void InteractionReveal::SetElementsInteractability() {
    for (auto& goal : goalElements) goal->SetInteractibility(IsInteractable);
    for (auto& drag : dragElements) drag->SetInteractibility(IsInteractable);
}

void InteractionReveal::EndInteraction() {
    CountGoal();
}

void InteractionReveal::CountGoal() {
    ++goalsReached;
    // Equality lets the end run once: with three goals the third count ends it, a fourth does
    // nothing more.
    if (goalsReached == maxGoals) {
        IsInteractable = false;
        OnEnd();
    }
}

}  // namespace VeltraneCinematic
