#pragma once

#include <vector>

#include "cinematic/PausingShot.h"
#include "platform/core/Ref.h"

namespace VeltraneCinematic {

class ElementRevealDrag;
class ElementRevealGoal;

// Covers lie over goal areas; the reader drags them away. Each goal is reached when nothing
// overlaps it any more; when all are, the interaction ends and the timeline, if it was
// paused for the interaction, resumes after a delay.
class InteractionReveal : public PausingShot {
  public:
    std::vector<Platform::Ref<ElementRevealGoal>> goalElements;
    std::vector<Platform::Ref<ElementRevealDrag>> dragElements;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractability();
    // Counts as one goal reached.
    void EndInteraction() override;

    // A goal reached: ends the interaction when it was the last.
    void CountGoal();

    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

  private:
    void ApplyInteractability() override { SetElementsInteractability(); }

    int maxGoals = -1;
    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
