#include "interactions/ElementGoal.h"

#include "interactions/InteractionReveal.h"
#include "interactions/InteractionSlide.h"
#include "platform/core/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace VEL::Interactables {

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    // A negative capacity gives an empty list: nothing is ever counted.
    goalArea.Setup(*this, maxExpectedColliders);
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::FixedUpdate() {
    if (!IsInteractable) return;
    if (goalArea.Query(contactFilter) != kReachedAt) return;
    if (endParticleEffect) endParticleEffect->Restart();
    // Polled no more; cleared before the report so that a goal without an interaction
    // writes its error once rather than at every step.
    IsInteractable = false;
    interactionController->EndInteraction();
}

template <class Interaction, int kReachedAt>
void ElementGoal<Interaction, kReachedAt>::SetInteractionObject(
    Platform::Ref<Interaction> controller) {
    interactionController = controller;
}

template class ElementGoal<InteractionReveal, 0>;
template class ElementGoal<InteractionSlide, 1>;

}  // namespace VEL::Interactables
