#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace VEL::Interactables {

class InteractionBranch;

// One tappable choice of a branch point, on an object with a button. The button's click
// event (scene data) calls TapAction with the choice's branch number.
class InteractionBranchElement : public Platform::Component {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<InteractionBranch>& Controller() const { return interactionController; }
    void Awake() override;

    void SetInteractionObject(Platform::Ref<InteractionBranch> controller);
    void SetInteractibility(bool isInteractable);
    void TapAction(int branchNum);
    // The branches TapAction takes, for the load-time check of its calls.
    Platform::ArgRange BranchRange(const Platform::CheckContext& context) const;

    bool IsInteractable() const { return isInteractable; }

  private:
    bool isInteractable = false;
    Platform::Ref<InteractionBranch> interactionController;
    Platform::Ref<Platform::Button> buttonControl;
};

}  // namespace VEL::Interactables
