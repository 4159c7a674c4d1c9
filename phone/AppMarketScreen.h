#pragma once

#include <string>

#include "phone/ChatListScreen.h"
#include "phone/PhoneScreen.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace Platform {
class Image;
}

namespace VEL::Phone {

class PhoneController;

// The phone's app market: the install button starts a progress bar that fills over
// installationTime, then the app shows as installed with a popup. Closing the market the
// first time puts a new contact at the top of the chat list, and hides the market.
class AppMarketScreen : public PhoneScreen {
  public:
    Platform::Ref<Platform::GameObject> installButton;
    Platform::Ref<Platform::GameObject> installingHolder;
    Platform::Ref<Platform::GameObject> installedHolder;
    Platform::Ref<Platform::GameObject> installationCompletePopup;
    Platform::Ref<Platform::Image> progressFillImage;
    float installationTime = 10;
    Platform::Ref<PhoneController> phController;
    bool addNewUserOnMarketClose = true;
    Platform::SpritePtr userImage;
    std::string userName;
    ChatListScreen::UserStatus userStatus = ChatListScreen::UserStatus::Online;
    Platform::Event<> userClickEvent;

    void Awake() override;

    void InitialSetup();
    void InstallButtonClick();
    void ShowInstallationComplete();
    void CloseAppMarket();

    Platform::Routine AnimateInstallation();

    bool ClosedOnce() const { return appMarketClosedOnce; }

  private:
    bool appMarketClosedOnce = false;
};

}  // namespace VEL::Phone
