#pragma once

#include <vector>

#include "interactions/PausingShot.h"
#include "platform/core/Ref.h"

namespace VEL::Interactables {

class InteractionRevealElementDrag;
class InteractionRevealElementGoal;

// A drag-to-reveal shot: the reader drags covering pictures away from hidden spots (goals).
// Starting it takes the reader's controls away, makes every element interactable and, when
// configured, pauses the timeline; each goal reports once nothing covers it, and the last one
// gives the controls back and has the director resume the timeline after a short delay.
class InteractionReveal : public PausingShot {
  public:
    std::vector<Platform::Ref<InteractionRevealElementGoal>> goalElements;
    std::vector<Platform::Ref<InteractionRevealElementDrag>> dragElements;

    void Start() override;

    void StartInteraction() override;
    // Called by each goal once it is revealed; ends the interaction at the last one.
    void EndInteraction() override;

    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

  private:
    void SetElementsInteractable(bool value);
    void SetElementsOn(bool on) override { SetElementsInteractable(on); }

    int maxGoals = -1;
    int goalsReached = -1;
};

}  // namespace VEL::Interactables
