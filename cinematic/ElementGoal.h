#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactFilter2D.h"

namespace Platform {
class ParticleSystem;
}  // namespace Platform

namespace VeltraneCinematic {

class InteractionReveal;
class InteractionSlide;

// What the goal areas of the reveal and slide interactions share. The goal sits on an object
// with a 2D collider and a 2D body; while polled, every physics step asks what overlaps it,
// and once exactly kReachedAt colliders do, it is reached: its effect plays, the interaction
// counts it, and it is not polled again.
template <class Interaction, int kReachedAt>
class ElementGoal : public Platform::GoalElementCore {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<Interaction>& Controller() const { return interactionController; }
    bool autoSetupRigidbody = true;
    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;
    void FixedUpdate() override;

    void InitialSetup();
    void CheckOverlap();
    void HandleOverlap();
    void SetInteractionObject(Platform::Ref<Interaction> _interactionController);

  protected:
    explicit ElementGoal(int expectedColliders) : GoalElementCore(expectedColliders) {}

  private:
    Platform::Ref<Interaction> interactionController;
};

// Revealed once nothing overlaps it; reached by the slide's handle alone.
extern template class ElementGoal<InteractionReveal, 0>;
extern template class ElementGoal<InteractionSlide, 1>;

}  // namespace VeltraneCinematic
