#pragma once

#include "platform/core/Ref.h"

namespace Veltrane {

class ComicPanelInteractable;

// One interaction of an interactable panel. The panel runs its interactions one after the
// other from its pre-end point; an interaction reports completion with the panel's
// OnInteractionEnd().
class IInteractionAction {
  public:
    virtual ~IInteractionAction() = default;

    // The panel that runs this interaction.
    virtual void SetComicPanel(Platform::Ref<ComicPanelInteractable> panel) = 0;
    virtual void WaitInteraction() = 0;    // inactive: its elements ignore the reader
    virtual void StartInteraction() = 0;   // active
    virtual void PauseInteraction() = 0;   // inactive while the page is paused
    virtual void ResumeInteraction() = 0;  // active again after a pause
    virtual void EndInteraction() = 0;     // one goal reached; complete when all are
    virtual void ResetInteraction() = 0;   // initial layout, inactive, no goal reached
    virtual void OnStart() = 0;            // tell the panel the interaction started
    virtual void OnEnd() = 0;              // tell the panel the interaction is complete
};

}  // namespace Veltrane
