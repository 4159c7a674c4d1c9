#pragma once

#include "page_player/GoalElementBase.h"

namespace Veltrane {

class DragInteraction;

// A goal of the drag interaction: satisfied when maxExpectedColliders colliders overlap it
// (the result buffer is full), that is, when enough elements have been placed on it.
class DragGoalElement : public GoalElementBase {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<DragInteraction>& Interaction() const { return interaction; }
    DragGoalElement() : GoalElementBase(1) {}

    void SetInteractionObject(Platform::Ref<DragInteraction> _interaction);

  protected:
    bool IsSatisfied() const override;
    void RequestEndInteraction() override;

  private:
    Platform::Ref<DragInteraction> interaction;
};

}  // namespace Veltrane
