#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace VeltraneCinematic {

class InteractionBranch;

// One choice button of a branch interaction. Its button's click event calls TapAction with
// the branch number (1 or 2); the button is on only while the interaction runs.
class BranchUITapElement : public Platform::Component {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<InteractionBranch>& Controller() const { return interactionController; }
    void Awake() override;

    void InitialSetup();
    void SetInteractionObject(Platform::Ref<InteractionBranch> _interactionController);
    void SetInteractibility(bool _isInteractable);
    void TapAction(int branchNum);
    // The branches TapAction takes, for the load-time check of its calls.
    Platform::ArgRange BranchRange(const Platform::CheckContext& context) const;

    bool Interactable() const { return IsInteractable; }

  private:
    bool IsInteractable = false;
    Platform::Ref<InteractionBranch> interactionController;
    Platform::Ref<Platform::Button> buttonControl;
};

}  // namespace VeltraneCinematic
