#pragma once

#include "page_player/DragElementBase.h"

namespace Veltrane {

// A drag element of the reveal interaction: a covering picture that follows the finger
// freely, so the reader can brush it off the goal it hides.
class RevealDragElement : public DragElementBase {};

}  // namespace Veltrane
