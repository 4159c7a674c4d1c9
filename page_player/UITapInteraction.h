#pragma once

#include <vector>

#include "page_player/IInteractionAction.h"
#include "page_player/PausedInteractibility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}

namespace Veltrane {

class UITapElement;

// The tap interaction: the reader taps each of a set of buttons placed on the picture
// (knocking on a door, touching each clue). Each tap counts one second after it; when every
// element has counted, the interaction tells its panel.
class UITapInteraction : public Platform::Component, public IInteractionAction {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<ComicPanelInteractable>& Panel() const { return panel; }
    std::vector<Platform::Ref<UITapElement>> tapElements;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractionObject();
    void SetElementsInteractibility();

    void SetComicPanel(Platform::Ref<ComicPanelInteractable> _panel) override;
    void WaitInteraction() override;
    void StartInteraction() override;
    void PauseInteraction() override;
    void ResumeInteraction() override;
    void EndInteraction() override;
    void ResetInteraction() override;
    void OnStart() override;
    void OnEnd() override;

    bool Interactable() const { return isInteractable; }
    int MaxGoals() const { return maxGoals; }
    int GoalsReached() const { return goalsReached; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void SetActiveState(bool active);

    bool isInteractable = false;
    PausedInteractibility paused;
    int maxGoals = -1;
    int goalsReached = -1;
    Platform::Ref<ComicPanelInteractable> panel;
};

}  // namespace Veltrane
