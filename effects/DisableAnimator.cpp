/*
 * Caches the object's Animator in InitialSetup(), which must run before StopAnimator() because
 * that call dereferences the stored reference.
 */
#include "effects/DisableAnimator.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

namespace Veltrane {

void DisableAnimator::InitialSetup() {
    attachedAnimator = GetComponent<Platform::Animator>();
}

void DisableAnimator::StopAnimator() {
    attachedAnimator->StopPlayback();
    attachedAnimator->SetEnabled(false);
}

}  // namespace Veltrane
