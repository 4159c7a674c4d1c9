#pragma once

#include "interactions/IInteractableShot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace VEL::Interactables {

class InteractionBranchElement;

// A branch point of the chapter: two tappable choices. Starting it takes the reader's
// controls away, makes both choices tappable and, when configured, pauses the timeline; a tap
// records the branch, gives the controls back, resumes the timeline and jumps it to that
// branch's segment, forced or ordinary as configured per branch.
class InteractionBranch : public Platform::Component, public IInteractableShot {
  public:
    Platform::Ref<InteractionBranchElement> branchOneElement;
    Platform::Ref<InteractionBranchElement> branchTwoElement;
    bool pauseTimeline = false;
    float branchOneJumpTime = 0;
    float branchTwoJumpTime = 0;
    bool branchOneForcedJump = true;
    bool branchTwoForcedJump = false;

    void Start() override;

    void StartInteraction() override;
    void EndInteraction() override;
    void OnStart() override;
    void OnEnd() override;
    void SelectBranch(int branchNum);
    void CheckScene(Platform::CheckContext& context) const;
    // The branches SelectBranch takes, for the load-time check of its calls.
    Platform::ArgRange BranchRange(const Platform::CheckContext& context) const;

    bool IsInteractable() const { return isInteractable; }
    int SelectedBranch() const { return selectedBranch; }

  private:
    void SetElementsInteractable(bool value);
    void JumpTo(float secs, bool forced);

    bool isInteractable = false;
    int selectedBranch = 0;
};

}  // namespace VEL::Interactables
