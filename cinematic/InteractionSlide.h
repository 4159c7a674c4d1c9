#pragma once

#include "cinematic/PausingShot.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}

namespace VeltraneCinematic {

class ElementSlideDrag;
class ElementSlideGoal;

// The reader slides one element onto one goal area; when it overlaps the goal the
// interaction ends and the timeline, if it was paused for the interaction, resumes after a
// delay.
class InteractionSlide : public PausingShot {
  public:
    Platform::Ref<ElementSlideGoal> goalElement;
    Platform::Ref<ElementSlideDrag> dragElement;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractability();
    // Counts as the goal reached.
    void EndInteraction() override;

    // The goal reached: ends the interaction the first time.
    void CountGoal();

    void CheckScene(Platform::CheckContext& context) const;

    int GoalsReached() const { return goalsReached; }

  private:
    void ApplyInteractability() override { SetElementsInteractability(); }

    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
