#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class ParticleSystem;
}  // namespace Platform

namespace Veltrane {

class UITapInteraction;

// One button of the tap interaction. Tapped while its interaction is active, it plays its
// particle effect (when it has one), turns itself off and, one second later, counts one
// reached goal on its interaction.
class UITapElement : public Platform::Component {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<UITapInteraction>& Interaction() const { return interaction; }
    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;

    void InitialSetup();
    void SetInteractionObject(Platform::Ref<UITapInteraction> _interaction);
    void SetInteractibility(bool _isInteractable);
    void ResetElement();
    // Bound in scene data to the click event of the element's button.
    void TapAction();

    bool Interactable() const { return IsInteractable; }

  private:
    void SetButtonInteractable(bool interactable);

    bool IsInteractable = false;
    Platform::Ref<UITapInteraction> interaction;
    Platform::Ref<Platform::Button> controlButton;
};

}  // namespace Veltrane
