#pragma once

#include "cinematic/IInteractableShot.h"
#include "platform/core/Component.h"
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
class InteractionSlide : public Platform::Component, public IInteractableShot {
  public:
    Platform::Ref<ElementSlideGoal> goalElement;
    Platform::Ref<ElementSlideDrag> dragElement;
    bool pauseTimelineOnInteraction = true;
    float timelineResumeDelay = 0.5f;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractability();
    void StartInteraction() override;
    // Counts as the goal reached.
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    // The goal reached: ends the interaction the first time.
    void CountGoal();

    void CheckScene(Platform::CheckContext& context) const;

    bool Interactable() const { return IsInteractable; }
    int GoalsReached() const { return goalsReached; }

  private:
    bool IsInteractable = false;
    int goalsReached = -1;
};

}  // namespace VeltraneCinematic
