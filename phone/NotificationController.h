#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Animator;
class Button;
class Text;
}  // namespace Platform

namespace VEL::Phone {

// The phone's pop-up banner: shows a text for a few seconds with its open and close
// animation; a tap on it (the banner is a button) does what its click event says. It keeps
// the text, time and event of the last request, so the phone can show it again.
class NotificationController : public Platform::Component {
  public:
    Platform::Ref<Platform::Text> notificationText;
    std::string openTrigger = "Open";
    std::string closeTrigger = "Close";

    void Awake() override;

    // Fetches the animator and button of the object; every operation that needs them calls
    // it first if it has not run, so the banner works before its own creation callback.
    void Initialize();
    void ShowNotification(const std::string& notificationString, float displayDuration,
                          const Platform::Event<>& buttonEvent);
    void SetNotificationData(const std::string& notificationString, float displayDuration,
                             const Platform::Event<>& buttonEvent);
    void ShowLastNotification();
    void CloseNotification();
    void ResetTriggers();
    void SetTrigger(std::string trigger);

    Platform::Routine AnimateNotification();

    float DisplayTime() const { return displayTime; }

  private:
    void EnsureInitialized();
    void Restart();

    Platform::Ref<Platform::Animator> animController;
    Platform::Ref<Platform::Button> notificationButton;
    float displayTime = 0;
    bool isInitialized = false;
};

}  // namespace VEL::Phone
