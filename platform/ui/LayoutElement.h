#pragma once

#include "platform/core/Component.h"

namespace Platform {

// Overrides the size a layout group gives its object along the group's axis; -1 = not set.
class LayoutElement final : public Component {
  public:
    float preferredWidth = -1;
    float preferredHeight = -1;
};

}  // namespace Platform
