#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Platform {

// Overrides the size a layout group gives its object along the group's axis; -1 = not set.
class LayoutElement final : public Component {
  public:
    // Set before the element is enabled, or through the setters (which tell the group).
    float preferredWidth = -1;
    float preferredHeight = -1;

    void SetPreferredWidth(float width) {
        preferredWidth = width;
        gameObject().NotifyParent();
    }
    void SetPreferredHeight(float height) {
        preferredHeight = height;
        gameObject().NotifyParent();
    }
};

}  // namespace Platform
