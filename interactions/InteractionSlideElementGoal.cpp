#include "interactions/InteractionSlideElementGoal.h"

#include "interactions/InteractionSlide.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionSlideElementGoal::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // A negative capacity gives an empty list: nothing is ever counted.
    overlappingCol2Ds = Platform::OverlapResultList(maxExpectedColliders);
}

void InteractionSlideElementGoal::FixedUpdate() {
    if (!IsInteractable) return;
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
    if (overlappingCols != 1) return;
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    // Polled no more; cleared before the report so that a goal without an interaction
    // writes its error once rather than at every step.
    IsInteractable = false;
    interactionController->EndInteraction();
}

void InteractionSlideElementGoal::SetInteractionObject(Platform::Ref<InteractionSlide> controller) {
    interactionController = controller;
}

void InteractionSlideElementGoal::SetInteractibility(bool value) {
    IsInteractable = value;
}

}  // namespace VEL::Interactables
