#pragma once

#include "interactions/IInteractableShot.h"
#include "platform/core/Component.h"

namespace VEL::Interactables {

// A timeline interaction that may hold the chapter's timeline while the reader works: its
// start effects make its elements interactable and pause the timeline (when
// pauseTimelineOnInteraction), its end effects make them inert again and have the director
// resume the timeline after timelineResumeDelay.
class PausingShot : public Platform::Component, public IInteractableShot {
  public:
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void OnStart() override;
    void OnEnd() override;

    bool Interactable() const { return IsInteractable; }

  protected:
    // Makes every element interactable (at the start) or inert (at the end).
    virtual void SetElementsOn(bool on) = 0;

    bool IsInteractable = false;
};

}  // namespace VEL::Interactables
