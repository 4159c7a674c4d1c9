/*
 * Polls a slide goal on each physics step while it is interactable and reports it to its
 * interaction when exactly one collider overlaps it. The collider found in InitialSetup serves
 * each later query.
 */
#include "cinematic/ElementSlideGoal.h"

#include "cinematic/InteractionSlide.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Rigidbody2D.h"

namespace VeltraneCinematic {

void ElementSlideGoal::Awake() {
    InitialSetup();
}

void ElementSlideGoal::FixedUpdate() {
    if (!IsInteractable) return;
    CheckOverlap();
    HandleOverlap();
}

void ElementSlideGoal::InitialSetup() {
    if (autoSetupRigidbody) Platform::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // The buffer is made once; a negative size reads as none.
    overlappingCol2Ds = Platform::OverlapResultList(maxExpectedColliders);
}

void ElementSlideGoal::CheckOverlap() {
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
}

void ElementSlideGoal::HandleOverlap() {
    // Zero means the handle has not arrived, and two or more also leave the goal open, so
    // contactFilter should let through only the handle.
    if (overlappingCols != 1) return;
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    interactionController->CountGoal();
    // Without this, a handle resting on the goal would be counted on each physics step.
    IsInteractable = false;
}

void ElementSlideGoal::SetInteractionObject(
    Platform::Ref<InteractionSlide> _interactionController) {
    interactionController = _interactionController;
}

void ElementSlideGoal::SetInteractibility(bool _isInteractable) {
    IsInteractable = _isInteractable;
}

}  // namespace VeltraneCinematic
