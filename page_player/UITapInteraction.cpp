/*
 * Counts the taps reported by its elements and tells the panel once the count equals the number of
 * elements. Setup links every element back to this object and switches it off; waiting, starting
 * and pausing then switch all elements alike, while resuming restores what was saved. A tapped
 * element turns only itself off and calls EndInteraction by name a second later.
 */
#include "page_player/UITapInteraction.h"

#include <string>

#include "page_player/ComicPanelInteractable.h"
#include "page_player/UITapElement.h"
#include "platform/core/CheckContext.h"

namespace Veltrane {

void UITapInteraction::Start() {
    InitialSetup();
}

void UITapInteraction::InitialSetup() {
    isInteractable = false;
    SetElementsInteractionObject();
    SetElementsInteractibility();
    maxGoals = static_cast<int>(tapElements.size());
    goalsReached = 0;
}

void UITapInteraction::SetElementsInteractionObject() {
    const Platform::Ref<UITapInteraction> self(this);
    for (const auto& element : tapElements) element->SetInteractionObject(self);
}

void UITapInteraction::SetElementsInteractibility() {
    for (const auto& element : tapElements) element->SetInteractibility(isInteractable);
}

void UITapInteraction::SetComicPanel(Platform::Ref<ComicPanelInteractable> _panel) {
    panel = _panel;
}

void UITapInteraction::WaitInteraction() {
    paused.Clear();
    SetActiveState(false);
}
void UITapInteraction::StartInteraction() {
    paused.Clear();
    SetActiveState(true);
}
// A resume gives back exactly what the pause took: an element already tapped stays done.
void UITapInteraction::PauseInteraction() {
    // Must come before SetActiveState, which overwrites the flags being saved here.
    paused.Take(isInteractable, tapElements);
    SetActiveState(false);
}
void UITapInteraction::ResumeInteraction() {
    if (!paused.active) return;
    isInteractable = paused.interaction;
    paused.GiveBack(tapElements, 0);
    paused.Clear();
}

// Runs once per tapped element, not once per interaction: with three elements, the first two calls
// return early and the third switches everything off and tells the panel. The count starts at 0
// and is raised before the comparison, so an empty list (maxGoals 0) never matches.
void UITapInteraction::EndInteraction() {
    ++goalsReached;
    if (goalsReached != maxGoals) return;
    paused.Clear();
    SetActiveState(false);
    if (panel) panel->OnInteractionEnd();
}

void UITapInteraction::ResetInteraction() {
    paused.Clear();
    isInteractable = false;
    goalsReached = 0;
    for (const auto& element : tapElements) element->ResetElement();
}

void UITapInteraction::OnStart() {
    if (panel) panel->OnInteractionStart();
}

void UITapInteraction::OnEnd() {
    if (panel) panel->OnInteractionEnd();
}

void UITapInteraction::SetActiveState(bool active) {
    isInteractable = active;
    SetElementsInteractibility();
}

void UITapInteraction::CheckScene(Platform::CheckContext& context) const {
    if (tapElements.empty())
        context.Warning("tapElements", "no tap elements: the interaction never completes");
    for (size_t i = 0; i < tapElements.size(); ++i)
        if (!tapElements[i])
            context.Error("tapElements/" + std::to_string(i), "expected a tap element, found none");
}

}  // namespace Veltrane
