#pragma once

#include "cinematic/ElementGoal.h"

namespace VeltraneCinematic {

// The goal area of a slide interaction: reached once exactly one collider overlaps it (the
// buffer holds one by default, so any overlap counts).
class ElementSlideGoal : public ElementGoal<InteractionSlide, 1> {
  public:
    ElementSlideGoal() : ElementGoal(1) {}
};

}  // namespace VeltraneCinematic
