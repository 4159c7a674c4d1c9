#include "cinematic/ElementSlideGoal.h"

#include <algorithm>

#include "cinematic/CinematicSupport.h"
#include "cinematic/InteractionSlide.h"
#include "platform/Collider2D.h"
#include "platform/ParticleSystem.h"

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
    if (autoSetupRigidbody) Support::SetupKinematicBody(*this);
    goalCollider = GetComponent<Platform::Collider2D>();
    // The buffer is made once; a negative size from scene data reads as none.
    overlappingCol2Ds.assign(static_cast<size_t>(std::max(0, maxExpectedColliders)), nullptr);
}

void ElementSlideGoal::CheckOverlap() {
    overlappingCols = goalCollider->OverlapCollider(contactFilter, overlappingCol2Ds);
}

void ElementSlideGoal::HandleOverlap() {
    if (overlappingCols != 1) return;
    if (endParticleEffect) {
        endParticleEffect->SetTime(0);
        endParticleEffect->Play();
    }
    interactionController->CountGoal();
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
