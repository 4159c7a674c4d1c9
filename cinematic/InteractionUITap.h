#pragma once

#include <vector>

#include "cinematic/PausingShot.h"
#include "platform/core/Ref.h"

namespace VeltraneCinematic {

class UITapElement;

// Tap buttons until as many taps as there are buttons have been made (repeated taps on one
// button count too), then the buttons go off and the timeline, if it was paused for the
// interaction, resumes after a delay.
class InteractionUITap : public PausingShot {
  public:
    std::vector<Platform::Ref<UITapElement>> tapElements;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractibility();
    // Counts as one tap.
    void EndInteraction() override;

    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

  private:
    void ApplyInteractability() override { SetElementsInteractibility(); }

    friend class UITapElement;
    void CountTap();

    int maxGoals = -1;
    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
