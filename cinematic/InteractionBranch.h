#pragma once

#include "cinematic/IInteractableShot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace VeltraneCinematic {

class BranchUITapElement;

}  // namespace VeltraneCinematic

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace VeltraneCinematic {

// A choice between two branches of the page timeline. While it runs both choice buttons
// are on; a tap on one turns both off and jumps the timeline: the first branch with a
// forced jump, the second with an ordinary one. It never pauses the timeline.
class InteractionBranch : public Platform::Component, public IInteractableShot {
  public:
    Platform::Ref<BranchUITapElement> branchOneElement;
    Platform::Ref<BranchUITapElement> branchTwoElement;
    float branchOneJumpTime = 0;
    float branchTwoJumpTime = 0;

    void Start() override;

    void InitialSetup();
    void SetElementsInteractableObject();
    void SetElementsInteractibility();
    void StartInteraction() override;
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;
    void SelectBranch(int branchNum);
    // The branches SelectBranch takes, for the load-time check of its calls.
    Platform::ArgRange BranchRange(const Platform::CheckContext& context) const;

    bool Interactable() const { return IsInteractable; }
    int SelectedBranch() const { return selectedBranch; }

  private:
    friend class BranchUITapElement;

    bool IsInteractable = false;
    int selectedBranch = 0;  // 0 none, 1 first, 2 second
};

}  // namespace VeltraneCinematic
