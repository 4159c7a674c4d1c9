#pragma once

#include <vector>

#include "cinematic/IInteractableShot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace VeltraneCinematic {

class UITapElement;

// Tap buttons until as many taps as there are buttons have been made (repeated taps on one
// button count too), then the buttons go off and the timeline, if it was paused for the
// interaction, resumes after a delay.
class InteractionUITap : public Platform::Component, public IInteractableShot {
  public:
    std::vector<Platform::Ref<UITapElement>> tapElements;
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractibility();
    void StartInteraction() override;
    // Counts as one tap.
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    bool Interactable() const { return IsInteractable; }
    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

  private:
    friend class UITapElement;
    void CountTap();

    bool IsInteractable = false;
    int maxGoals = -1;
    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
