#pragma once

#include "interactions/PausingShot.h"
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
class InteractionSlide : public PausingShot {
  public:
    Platform::Ref<InteractionSlideElementGoal> goalElement;
    Platform::Ref<InteractionSlideElementDrag> dragElement;

    void Start() override;

    void StartInteraction() override;
    // Called by the goal on completion; only the first completion counts.
    void EndInteraction() override;

    int GoalsReached() const { return goalsReached; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void SetElementsInteractable(bool value);
    void SetElementsOn(bool on) override { SetElementsInteractable(on); }

    int goalsReached = -1;
};

}  // namespace VEL::Interactables
