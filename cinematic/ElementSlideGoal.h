#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ContactFilter2D.h"
#include "platform/Ref.h"

namespace Platform {
class Collider2D;
class ParticleSystem;
}  // namespace Platform

namespace VeltraneCinematic {

class InteractionSlide;

// The goal area of a slide interaction, on an object with a 2D collider and a 2D body.
// While polled, every physics step asks what overlaps it; once exactly one collider does
// (the buffer holds one by default, so any overlap counts), it is reached: its effect
// plays, the interaction counts it, and it is not polled again.
class ElementSlideGoal : public Platform::Component {
  public:
    Platform::ContactFilter2D contactFilter;
    int maxExpectedColliders = 1;
    bool autoSetupRigidbody = true;
    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;
    void FixedUpdate() override;

    void InitialSetup();
    void CheckOverlap();
    void HandleOverlap();
    void SetInteractionObject(Platform::Ref<InteractionSlide> _interactionController);
    void SetInteractibility(bool _isInteractable);

    bool Interactable() const { return IsInteractable; }
    int OverlappingCols() const { return overlappingCols; }

  private:
    bool IsInteractable = false;
    Platform::Ref<InteractionSlide> interactionController;
    Platform::Ref<Platform::Collider2D> goalCollider;
    std::vector<Platform::Ref<Platform::Collider2D>> overlappingCol2Ds;
    int overlappingCols = -1;  // -1: no query yet
};

}  // namespace VeltraneCinematic
