#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
}

namespace Veltrane {

// Switches off its object's animator on request, so the animation stops driving the object.
class DisableAnimator : public Platform::Component {
  public:
    void Start() override { InitialSetup(); }

    void InitialSetup();
    // Stops the animator's playback, then disables it.
    void StopAnimator();

  private:
    Platform::Ref<Platform::Animator> attachedAnimator;
};

}  // namespace Veltrane
