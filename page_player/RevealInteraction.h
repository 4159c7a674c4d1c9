#pragma once

#include "page_player/GoalInteraction.h"
#include "page_player/RevealDragElement.h"
#include "page_player/RevealGoalElement.h"

namespace Veltrane {

// The reveal interaction: the reader drags covering elements freely until nothing covers
// the goals any more (brushing leaves off a hidden object).
class RevealInteraction
    : public GoalInteraction<RevealInteraction, RevealGoalElement, RevealDragElement> {};

}  // namespace Veltrane
