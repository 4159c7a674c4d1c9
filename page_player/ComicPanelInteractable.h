#pragma once

#include <vector>

#include "page_player/ComicPanelBase.h"
#include "page_player/InteractionModule.h"

namespace Veltrane {

// A panel with interactions: from its pre-end point it runs them one after the other, and
// ends itself once the last one is complete.
class ComicPanelInteractable : public ComicPanelBase {
  public:
    std::vector<InteractionModule> interactions;

    void InitialSetup() override;
    void GoToWait() override;
    void PausePanel() override;
    void ResumePanel() override;
    void OnPreEnd() override;

    // Called back by the interactions.
    void OnInteractionStart();
    // The running interaction is complete: start the next one, or end the panel.
    void OnInteractionEnd();
    bool SetNextInteractionIndex();

    int CurrentInteractionIndex() const { return currentInteractionIndex; }
    int MaxInteractions() const { return maxInteractions; }

  private:
    IInteractionAction* Interaction(int i) const;

    int maxInteractions = -1;
    int currentInteractionIndex = -1;
};

}  // namespace Veltrane
