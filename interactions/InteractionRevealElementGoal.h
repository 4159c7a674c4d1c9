#pragma once

#include "interactions/ElementGoal.h"

namespace VEL::Interactables {

// A hidden spot of a drag-to-reveal shot: revealed at the first step where nothing covers it.
class InteractionRevealElementGoal : public ElementGoal<InteractionReveal, 0> {
  public:
    InteractionRevealElementGoal() : ElementGoal(10) {}
};

}  // namespace VEL::Interactables
