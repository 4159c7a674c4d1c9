#pragma once

#include "cinematic/ElementGoal.h"

namespace VeltraneCinematic {

// A goal area of a reveal interaction: reached once nothing overlaps it.
class ElementRevealGoal : public ElementGoal<InteractionReveal, 0> {
  public:
    ElementRevealGoal() : ElementGoal(10) {}
};

}  // namespace VeltraneCinematic
