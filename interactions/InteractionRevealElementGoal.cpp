#include "interactions/InteractionRevealElementGoal.h"

#include "interactions/InteractionReveal.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Rigidbody2D.h"

namespace VEL::Interactables {

void InteractionRevealElementGoal::Awake() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // A negative capacity gives an empty list: nothing is ever counted.
    overlappingCol2Ds = Platform::OverlapResultList(maxExpectedColliders);
}

void InteractionRevealElementGoal::FixedUpdate() {
    if (!IsInteractable) return;
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
    if (overlappingCols != 0) return;
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    // Polled no more; cleared before the report so that a goal without an interaction
    // writes its error once rather than at every step.
    IsInteractable = false;
    interactionController->EndInteraction();
}

void InteractionRevealElementGoal::SetInteractionObject(
    Platform::Ref<InteractionReveal> controller) {
    interactionController = controller;
}

void InteractionRevealElementGoal::SetInteractibility(bool value) {
    IsInteractable = value;
}

}  // namespace VEL::Interactables
