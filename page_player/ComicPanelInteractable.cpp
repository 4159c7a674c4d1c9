#include "page_player/ComicPanelInteractable.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Veltrane {

IInteractionAction* ComicPanelInteractable::Interaction(int i) const {
    if (i < 0 || i >= static_cast<int>(interactions.size())) return nullptr;
    return interactions[static_cast<size_t>(i)].controller.Get();
}

void ComicPanelInteractable::InitialSetup() {
    ComicPanelBase::InitialSetup();
    maxInteractions = static_cast<int>(interactions.size());
    currentInteractionIndex = interactions.empty() ? -1 : 0;
    for (InteractionModule& module : interactions) {
        const Platform::GameObject* object = module.interactionGO.Get();
        module.controller = object ? object->GetComponent<IInteractionAction>() : nullptr;
        if (IInteractionAction* interaction = module.controller.Get()) {
            interaction->SetComicPanel(this);
            interaction->WaitInteraction();
        }
    }
}

void ComicPanelInteractable::GoToWait() {
    ComicPanelBase::GoToWait();
    currentInteractionIndex = 0;
    for (InteractionModule& module : interactions)
        if (IInteractionAction* interaction = module.controller.Get()) {
            interaction->ResetInteraction();
            interaction->WaitInteraction();
        }
}

void ComicPanelInteractable::PausePanel() {
    ComicPanelBase::PausePanel();
    // Only the running interaction and those after it.
    for (int i = std::max(currentInteractionIndex, 0); i < maxInteractions; ++i)
        if (IInteractionAction* interaction = Interaction(i)) interaction->PauseInteraction();
}

void ComicPanelInteractable::ResumePanel() {
    ComicPanelBase::ResumePanel();
    for (int i = std::max(currentInteractionIndex, 0); i < maxInteractions; ++i)
        if (IInteractionAction* interaction = Interaction(i)) interaction->ResumeInteraction();
}

void ComicPanelInteractable::OnPreEnd() {
    ComicPanelBase::OnPreEnd();
    if (IInteractionAction* interaction = Interaction(currentInteractionIndex))
        interaction->StartInteraction();
}

void ComicPanelInteractable::OnInteractionStart() {}

bool ComicPanelInteractable::SetNextInteractionIndex() {
    ++currentInteractionIndex;
    return currentInteractionIndex < maxInteractions;
}

void ComicPanelInteractable::OnInteractionEnd() {
    // Every completion report moves on by one, whichever interaction sent it.
    if (SetNextInteractionIndex()) {
        if (IInteractionAction* interaction = Interaction(currentInteractionIndex))
            interaction->StartInteraction();
        return;
    }
    GoToEnd();
}

}  // namespace Veltrane
