#pragma once

#include "platform/core/Component.h"

namespace VEL::Utility {

// Called by the chapter timeline's own signals: an ordinary jump of the chapter's playhead
// to a fixed time.
class TimelineJumper : public Platform::Component {
  public:
    float jumpTime = 0;

    void TimelineJump();
};

}  // namespace VEL::Utility
