#pragma once

#include <string>

#include "phone/IPhoneScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
}

namespace VEL::Phone {

// What every animated phone screen shares: a show and a close trigger on the animator of the
// screen's own object (the other trigger is reset first, so the last request wins), and
// raising the screen above its siblings.
class PhoneScreen : public Platform::Component, public IPhoneScreen {
  public:
    std::string showTrigger = "Show";
    std::string closeTrigger = "Close";

    // Fetches the animator if none is stored yet, then resets both triggers.
    void ResetAnimTriggers();
    void ShowScreen() override;
    void HideScreen() override;
    void BringScreenToFront() override;

    const Platform::Ref<Platform::Animator>& ScreenAnimator() const { return screenAnimator; }

  protected:
    void FetchAnimator();

  private:
    Platform::Ref<Platform::Animator> screenAnimator;
};

}  // namespace VEL::Phone
