#pragma once

#include "platform/core/Component.h"

namespace VEL::UI {

// Lets timeline signals take the reader's controls away and give them back.
class ComicControlToggler : public Platform::Component {
  public:
    void EnableComicControl();
    void DisableComicControl();
};

}  // namespace VEL::UI
