// Shared by the front-end screens that skip ahead on a press.
#pragma once

#include "platform/core/Input.h"

namespace VEL::UI {

// The primary pointer is held down this frame: mouse button 0 or any touch.
inline bool PointerHeld(const Platform::Input& input) {
    return input.GetMouseButton(0) || input.touchCount() > 0;
}

}  // namespace VEL::UI
