#pragma once

#include "platform/core/Component.h"

namespace VEL::UI {

// A pause-until-tap driven by timeline signals: PauseForDialog stops the chapter and takes
// the controls away; the next press of the primary pointer gives both back.
class DialogController : public Platform::Component {
  public:
    void Awake() override;
    void Update() override;

    void PauseForDialog();

    bool IsPausedForDialog() const { return isPausedForDialog; }

  private:
    bool isPausedForDialog = false;
};

}  // namespace VEL::UI
