/*
 * Implements the polling shared by both goal types. While IsInteractable is set, each physics step
 * first refreshes the overlap count and then compares it with kReachedAt. The interaction must be
 * handed over through SetInteractionObject before a goal can be reached, because HandleOverlap
 * calls it.
 */
#include "cinematic/ElementGoal.h"

#include "cinematic/InteractionReveal.h"
#include "cinematic/InteractionSlide.h"
#include "platform/core/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace VeltraneCinematic {

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::Awake() {
    InitialSetup();
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::FixedUpdate() {
    if (!IsInteractable) return;
    CheckOverlap();
    HandleOverlap();
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::InitialSetup() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    // The buffer is made once; a negative size reads as none.
    goalArea.Setup(*this, maxExpectedColliders);
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::CheckOverlap() {
    goalArea.Query(contactFilter);
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::HandleOverlap() {
    // The match is exact: a slide goal with two colliders on it is not reached.
    if (goalArea.count != kReachedAt) return;
    if (endParticleEffect) endParticleEffect->Restart();
    interactionController->CountGoal();
    IsInteractable = false;
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::SetInteractionObject(
    Platform::Ref<Interaction> _interactionController) {
    interactionController = _interactionController;
}

// The member definitions are visible only in this source file, so another interaction or count
// needs its own instantiation here.
template class ElementGoal<InteractionReveal, 0>;
template class ElementGoal<InteractionSlide, 1>;

}  // namespace VeltraneCinematic
