#pragma once

#include "interactions/PausingShot.h"
#include "platform/core/Ref.h"

namespace VEL::Phone {
class PhoneController;
}

namespace VEL::Interactables {

// The story's side of the in-story phone: at the phone moment of the timeline it takes the
// playback controls away, pauses the timeline and tells the phone the reader has it; when the
// phone reports the conversation done, it gives the controls back and has the director resume
// the timeline after timelineResumeDelay.
class InteractionPhone : public PausingShot {
  public:
    Platform::Ref<Phone::PhoneController> phController;

    void Start() override;

    void StartInteraction() override;
    void EndInteraction() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractibility();

  private:
    void SetElementsOn(bool) override { SetElementsInteractibility(); }
};

}  // namespace VEL::Interactables
