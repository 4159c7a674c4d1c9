#pragma once

#include "platform/core/Component.h"

namespace VeltraneCinematic {

// Jumps the page timeline back (or on) to a fixed time: an ordinary jump, so one that comes
// right after a forced jump is swallowed.
class TimelineLooper : public Platform::Component {
  public:
    float jumpTime = 0;

    void TimelineJump();
};

}  // namespace VeltraneCinematic
