#pragma once

#include "interactions/IInteractableShot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}

namespace VEL::Interactables {

class InteractionSlideElementDrag;
class InteractionSlideElementGoal;

// A slide shot: the reader slides one element, which may be locked to one axis, onto its
// goal. Starting it makes both elements interactable and, when configured, pauses the
// timeline; the first completion has the director resume the timeline after a short delay.
// The reader's playback controls stay as they are throughout.
class InteractionSlide : public Platform::Component, public IInteractableShot {
  public:
    Platform::Ref<InteractionSlideElementGoal> goalElement;
    Platform::Ref<InteractionSlideElementDrag> dragElement;
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void Start() override;

    void StartInteraction() override;
    // Called by the goal on completion; only the first completion counts.
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    bool Interactable() const { return IsInteractable; }
    int GoalsReached() const { return goalsReached; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void SetElementsInteractable(bool value);

    bool IsInteractable = false;
    int goalsReached = -1;
};

}  // namespace VEL::Interactables
