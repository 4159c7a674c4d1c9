#pragma once

#include "interactions/ElementGoal.h"

namespace VEL::Interactables {

// The target of a slide shot: complete when exactly one collider (the handle) overlaps it.
class InteractionSlideElementGoal : public ElementGoal<InteractionSlide, 1> {
  public:
    InteractionSlideElementGoal() : ElementGoal(1) {}
};

}  // namespace VEL::Interactables
