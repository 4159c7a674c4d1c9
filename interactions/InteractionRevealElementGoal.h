#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ContactFilter2D.h"
#include "platform/Ref.h"

namespace Platform {
class Collider2D;
class ParticleSystem;
}  // namespace Platform

namespace VEL::Interactables {

class InteractionReveal;

// A hidden spot of a drag-to-reveal shot, on an object with a 2D collider and a 2D body.
// While interactable it asks the physics world every fixed step what covers it; at the first
// step where nothing does it is revealed: it plays its effect, reports to its interaction and
// is polled no more.
class InteractionRevealElementGoal : public Platform::Component {
  public:
    Platform::ContactFilter2D contactFilter;
    int maxExpectedColliders = 10;
    bool autoSetupRigidbody = true;
    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;
    void FixedUpdate() override;

    void SetInteractionObject(Platform::Ref<InteractionReveal> controller);
    void SetInteractibility(bool isInteractable);

    bool Interactable() const { return IsInteractable; }
    int OverlappingCols() const { return overlappingCols; }

  private:
    bool IsInteractable = false;
    Platform::Ref<InteractionReveal> interactionController;
    Platform::Ref<Platform::Collider2D> goalCollider;
    std::vector<Platform::Ref<Platform::Collider2D>> overlappingCol2Ds;
    int overlappingCols = -1;
};

}  // namespace VEL::Interactables
