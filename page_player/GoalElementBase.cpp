#include "page_player/GoalElementBase.h"

#include <string>

#include "platform/core/CheckContext.h"
#include "platform/core/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"

namespace Veltrane {

void GoalElementBase::Awake() {
    InitialSetup();
}

void GoalElementBase::FixedUpdate() {
    if (IsInteractable) CheckOverlap();
}

void GoalElementBase::InitialSetup() {
    goalArea.Setup(*this, maxExpectedColliders);
}

void GoalElementBase::CheckOverlap() {
    // Without its area the goal cannot check: it stops until it is activated again, so the
    // missing collider is reported once and not at every fixed step.
    if (!goalArea.area) IsInteractable = false;
    goalArea.Query(contactFilter);
    HandleOverlap();
}

void GoalElementBase::HandleOverlap() {
    if (!IsSatisfied()) return;
    if (endParticleEffect) endParticleEffect->Restart();
    // Off before the request, so that a goal whose interaction is gone stops at once.
    IsInteractable = false;
    RequestEndInteraction();
}

void GoalElementBase::CheckScene(Platform::CheckContext& context) const {
    if (!GetComponent<Platform::Collider2D>())
        context.Error("", "a goal needs a 2D collider on its object (its goal area); found none");
    if (maxExpectedColliders < 0 || maxExpectedColliders > kMaxExpectedColliders)
        context.Error("maxExpectedColliders",
                      "expected 0 to " + std::to_string(kMaxExpectedColliders) + ", found " +
                          std::to_string(maxExpectedColliders));
}

}  // namespace Veltrane
