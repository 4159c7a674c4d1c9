#pragma once

#include <vector>

#include "cinematic/IInteractableShot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace VeltraneCinematic {

class ElementRevealDrag;
class ElementRevealGoal;

// Covers lie over goal areas; the reader drags them away. Each goal is reached when nothing
// overlaps it any more; when all are, the interaction ends and the timeline, if it was
// paused for the interaction, resumes after a delay.
class InteractionReveal : public Platform::Component, public IInteractableShot {
  public:
    std::vector<Platform::Ref<ElementRevealGoal>> goalElements;
    std::vector<Platform::Ref<ElementRevealDrag>> dragElements;
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractability();
    void StartInteraction() override;
    // Counts as one goal reached.
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    // A goal reached: ends the interaction when it was the last.
    void CountGoal();

    bool Interactable() const { return IsInteractable; }
    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

  private:
    bool IsInteractable = false;
    int maxGoals = -1;
    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
