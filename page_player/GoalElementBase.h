#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactFilter2D.h"

namespace Platform {
class CheckContext;
class ParticleSystem;
}  // namespace Platform

namespace Veltrane {

// What the goal elements of the drag and reveal interactions share: a goal area (the 2D
// collider of its object) that, while active, runs an overlap query in every fixed step.
// When the query's result satisfies the goal, it plays its particle effect, stops checking
// and, one second later, counts one reached goal on its interaction.
class GoalElementBase : public Platform::GoalElementCore {
  public:
    // Largest result buffer a goal may ask for.
    static constexpr int kMaxExpectedColliders = Platform::kMaxOverlapResults;

    Platform::Ref<Platform::ParticleSystem> endParticleEffect;

    void Awake() override;
    void FixedUpdate() override;

    void InitialSetup();
    void CheckOverlap();
    void HandleOverlap();

    void CheckScene(Platform::CheckContext& context) const;

  protected:
    explicit GoalElementBase(int expectedColliders) : GoalElementCore(expectedColliders) {}
    // Whether the last query's result satisfies the goal.
    virtual bool IsSatisfied() const = 0;
    // The delayed call of EndInteraction on the goal's interaction.
    virtual void RequestEndInteraction() = 0;
};

}  // namespace Veltrane
