#pragma once

#include "page_player/GoalElementBase.h"

namespace Veltrane {

class RevealInteraction;

// A goal of the reveal interaction: satisfied when nothing overlaps it any more, that is,
// when every covering element has been dragged off it.
class RevealGoalElement : public GoalElementBase {
  public:
    // The handle kept for itself (the error line of an empty one names it).
    const Platform::Ref<RevealInteraction>& Interaction() const { return interaction; }
    RevealGoalElement() : GoalElementBase(8) {}

    void SetInteractionObject(Platform::Ref<RevealInteraction> _interaction);

  protected:
    bool IsSatisfied() const override;
    void RequestEndInteraction() override;

  private:
    Platform::Ref<RevealInteraction> interaction;
};

}  // namespace Veltrane
