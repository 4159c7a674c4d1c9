#pragma once

#include <string>
#include <vector>

#include "page_player/ComicPanelInteractable.h"
#include "page_player/IInteractionAction.h"
#include "page_player/PausedInteractibility.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Veltrane {

// The coordinator of an interaction completed by dragging: it switches its goal and drag
// elements on and off together, counts the goals its goal elements report reached, and
// tells its panel when every goal is reached. The drag and the reveal interaction are the
// same coordinator over different element types.
template <class Derived, class Goal, class Drag>
class GoalInteraction : public Platform::Component, public IInteractionAction {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<ComicPanelInteractable>& Panel() const { return panel; }
    std::vector<Platform::Ref<Goal>> goalElements;
    std::vector<Platform::Ref<Drag>> dragElements;

    void Start() override { InitialSetup(); }

    void InitialSetup() {
        isInteractable = false;
        SetElementsInteractionObject();
        SetElementsInteractibility();
        maxGoals = static_cast<int>(goalElements.size());
        goalsReached = 0;
    }
    void SetElementsInteractionObject() {
        const Platform::Ref<Derived> self(static_cast<Derived*>(this));
        for (const auto& goal : goalElements) goal->SetInteractionObject(self);
    }
    void SetElementsInteractibility() {
        for (const auto& goal : goalElements) goal->SetInteractibility(isInteractable);
        for (const auto& drag : dragElements) drag->SetInteractibility(isInteractable);
    }

    void SetComicPanel(Platform::Ref<ComicPanelInteractable> _panel) override { panel = _panel; }
    void WaitInteraction() override {
        paused.Clear();
        SetActiveState(false);
    }
    void StartInteraction() override {
        paused.Clear();
        SetActiveState(true);
    }
    // A resume gives back exactly what the pause took: a goal already reached stays done.
    void PauseInteraction() override {
        paused.Take(isInteractable, goalElements, dragElements);
        SetActiveState(false);
    }
    void ResumeInteraction() override {
        if (!paused.active) return;
        isInteractable = paused.interaction;
        paused.GiveBack(goalElements, 0);
        paused.GiveBack(dragElements, goalElements.size());
        paused.Clear();
    }
    void EndInteraction() override {
        ++goalsReached;
        if (goalsReached != maxGoals) return;
        paused.Clear();
        SetActiveState(false);
        if (panel) panel->OnInteractionEnd();
    }
    void ResetInteraction() override {
        paused.Clear();
        isInteractable = false;
        goalsReached = 0;
        // Goals are left alone: the panel follows a reset with WaitInteraction.
        for (const auto& drag : dragElements) drag->ResetElement();
    }
    void OnStart() override {
        if (panel) panel->OnInteractionStart();
    }
    void OnEnd() override {
        if (panel) panel->OnInteractionEnd();
    }

    bool Interactable() const { return isInteractable; }
    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

    void CheckScene(Platform::CheckContext& context) const {
        if (goalElements.empty())
            context.Warning("goalElements", "no goal elements: the interaction never completes");
        for (size_t i = 0; i < goalElements.size(); ++i)
            if (!goalElements[i])
                context.Error("goalElements/" + std::to_string(i), "expected a goal, found none");
        for (size_t i = 0; i < dragElements.size(); ++i)
            if (!dragElements[i])
                context.Error("dragElements/" + std::to_string(i),
                              "expected a drag element, found none");
    }

  private:
    void SetActiveState(bool active) {
        isInteractable = active;
        SetElementsInteractibility();
    }

    bool isInteractable = false;
    PausedInteractibility paused;
    int maxGoals = -1;
    int goalsReached = -1;
    Platform::Ref<ComicPanelInteractable> panel;
};

}  // namespace Veltrane
