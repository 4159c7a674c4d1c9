#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}

namespace VEL::Utility {

// The phone's back key pauses the chapter and shows the pause display; pressed again it
// hides the display and resumes. The control panel is left alone.
class BackButtonPause : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> uiDisplay;

    void Awake() override;
    void Update() override;

    bool IsPaused() const { return isPaused; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    bool isPaused = false;
};

}  // namespace VEL::Utility
