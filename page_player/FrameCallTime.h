#pragma once

#include <cstdint>

namespace Veltrane {

// A point of a panel's animation. As a report point: which report of the current panel
// ends the panel before it or moves the page on. As a jump target: the state the target
// panel is sent to (PRE_END and NONE leave it waiting). Stored as a 32-bit integer; also
// reachable as ComicPageManager::FrameCallTime.
enum class FrameCallTime : int32_t {
    WAIT = 0,
    START = 1,
    PRE_END = 2,
    END = 3,
    NONE = 4,
};

}  // namespace Veltrane
