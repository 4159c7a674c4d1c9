#include "cinematic/ElementRevealGoal.h"

#include <algorithm>

#include "cinematic/CinematicSupport.h"
#include "cinematic/InteractionReveal.h"
#include "platform/Collider2D.h"
#include "platform/ParticleSystem.h"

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
    if (autoSetupRigidbody) Support::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // The buffer is made once; a negative size from scene data reads as none.
    overlappingCol2Ds.assign(static_cast<size_t>(std::max(0, maxExpectedColliders)), nullptr);
}

void ElementRevealGoal::CheckOverlap() {
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
}

void ElementRevealGoal::HandleOverlap() {
    if (overlappingCols != 0) return;
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    interactionController->CountGoal();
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
