#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
}

namespace VeltraneCinematic {

class InteractionUITap;

// One button of a tap interaction. Its button's click event calls TapAction, which counts
// one tap towards the interaction's end; the button is on only while the interaction runs.
class UITapElement : public Platform::Component {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<InteractionUITap>& Controller() const { return interactionController; }
    void Awake() override;

    void InitialSetup();
    void SetInteractionObject(Platform::Ref<InteractionUITap> _interactionController);
    void SetInteractibility(bool _isInteractable);
    void TapAction();

    bool Interactable() const { return IsInteractable; }

  private:
    bool IsInteractable = false;
    Platform::Ref<InteractionUITap> interactionController;
    Platform::Ref<Platform::Button> buttonControl;
};

}  // namespace VeltraneCinematic
