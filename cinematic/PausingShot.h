#pragma once

#include "cinematic/IInteractableShot.h"
#include "platform/core/Component.h"

namespace VeltraneCinematic {

// An interaction that may hold the page timeline while the reader works: its start makes its
// elements interactable and pauses the timeline (when pauseTimelineOnInteraction), its end
// makes them inert again and has the director resume the timeline after
// timelineResumeDelay.
class PausingShot : public Platform::Component, public IInteractableShot {
  public:
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void StartInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    bool Interactable() const { return IsInteractable; }

  protected:
    // Gives every element the interaction's interactability.
    virtual void ApplyInteractability() = 0;

    bool IsInteractable = false;
};

}  // namespace VeltraneCinematic
