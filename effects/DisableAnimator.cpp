#include "effects/DisableAnimator.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace Veltrane {

void DisableAnimator::InitialSetup() {
    attachedAnimator = GetComponent<Platform::Animator>();
}

void DisableAnimator::StopAnimator() {
    attachedAnimator->StopPlayback();
    attachedAnimator->SetEnabled(false);
}

}  // namespace Veltrane
