/*
 * Polls a reveal goal on each physics step while it is interactable and reports it to its
 * interaction once no collider overlaps it. CheckOverlap has to run before HandleOverlap, which
 * reads the count it stores.
 */
#include "cinematic/ElementRevealGoal.h"

#include "cinematic/InteractionReveal.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Rigidbody2D.h"

namespace VeltraneCinematic {

void ElementRevealGoal::Awake() {
    InitialSetup();
}

void ElementRevealGoal::FixedUpdate() {
    if (!IsInteractable) return;
    CheckOverlap();
    HandleOverlap();
}

void ElementRevealGoal::InitialSetup() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // The buffer is made once; a negative size reads as none.
    overlappingCol2Ds = Platform::OverlapResultList(maxExpectedColliders);
}

void ElementRevealGoal::CheckOverlap() {
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
}

void ElementRevealGoal::HandleOverlap() {
    if (overlappingCols != 0) return;
    // The effect is optional; rewinding it to 0 first makes it play from its beginning.
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    interactionController->CountGoal();
    // Clearing the flag stops the polling, so an area that stays empty is not counted again on the
    // next step.
    IsInteractable = false;
}

void ElementRevealGoal::SetInteractionObject(
    Platform::Ref<InteractionReveal> _interactionController) {
    interactionController = _interactionController;
}

void ElementRevealGoal::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
}

}  // namespace VeltraneCinematic
