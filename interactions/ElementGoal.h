#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactFilter2D.h"

namespace Platform {
class ParticleSystem;
}  // namespace Platform

namespace VEL::Interactables {

class InteractionReveal;
class InteractionSlide;

// What the goal elements of the reveal and slide shots share. The goal sits on an object with
// a 2D collider and a 2D body; while interactable it asks the physics world every fixed step
// what overlaps it, and at the first step where exactly kReachedAt colliders do, it plays its
// effect, reports to its interaction and is polled no more.
template <class Interaction, int kReachedAt>
class ElementGoal : public Platform::GoalElementCore {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<Interaction>& Controller() const { return interactionController; }
    bool autoSetupRigidbody = true;
    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;
    void FixedUpdate() override;

    void SetInteractionObject(Platform::Ref<Interaction> controller);

  protected:
    explicit ElementGoal(int expectedColliders) : GoalElementCore(expectedColliders) {}

  private:
    Platform::Ref<Interaction> interactionController;
};

// Revealed once nothing covers it; reached by the slide's handle alone.
extern template class ElementGoal<InteractionReveal, 0>;
extern template class ElementGoal<InteractionSlide, 1>;

}  // namespace VEL::Interactables
