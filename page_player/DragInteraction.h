#pragma once

#include "page_player/DragDragElement.h"
#include "page_player/DragGoalElement.h"
#include "page_player/GoalInteraction.h"

namespace Veltrane {

// The drag interaction: the reader drags elements along their tracks until every goal is
// covered by the expected number of elements (pulling a lever, sliding a drawer).
class DragInteraction : public GoalInteraction<DragInteraction, DragGoalElement, DragDragElement> {
};

}  // namespace Veltrane
