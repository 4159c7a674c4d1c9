#pragma once

#include "page_player/FrameCallTime.h"

namespace Veltrane {

// One jump of a chosen branch: the target panel and the state it is sent to.
struct BranchEffect {
    int effectPanelIndex = 0;
    FrameCallTime effectPanelCall = FrameCallTime::WAIT;
};

}  // namespace Veltrane
