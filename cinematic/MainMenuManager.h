#pragma once

#include "platform/core/Component.h"

namespace VeltraneCinematic {

// The menu scene's play button: opens the configured page behind the loading screen.
class MainMenuManager : public Platform::Component {
  public:
    int pageNumToOpen = 1;

    void PlayButtonPress();
};

}  // namespace VeltraneCinematic
