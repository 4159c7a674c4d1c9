/*
 * Takes the market from install button to progress bar to installed state by switching three
 * objects, with a per-frame routine in between that fills the bar and then calls
 * ShowInstallationComplete itself. Closing does not depend on a finished installation and has an
 * effect only the first time.
 */
#include "phone/AppMarketScreen.h"

#include "phone/PhoneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"

namespace VEL::Phone {

void AppMarketScreen::Awake() {
    InitialSetup();
}

void AppMarketScreen::InitialSetup() {
    FetchAnimator();
    installButton->SetActive(true);
    installingHolder->SetActive(false);
    installedHolder->SetActive(false);
    installationCompletePopup->SetActive(false);
}

void AppMarketScreen::InstallButtonClick() {
    installButton->SetActive(false);
    installingHolder->SetActive(true);
    StartRoutine("AnimateInstallation", AnimateInstallation());
}

Platform::Routine AppMarketScreen::AnimateInstallation() {
    progressFillImage->SetFillAmount(0);
    float amount = 0;
    while (progressFillImage->fillAmount < 1) {
        // Adds the share of the total time that this frame took: at 0.02 s per frame and 10 s in
        // all, 0.002, so about 500 frames fill the bar.
        amount += Platform::Time::deltaTime() / installationTime;
        progressFillImage->SetFillAmount(Platform::Lerp(0, 1, Platform::Clamp01(amount)));
        co_await Platform::NextFrame();
    }
    ShowInstallationComplete();
}

void AppMarketScreen::ShowInstallationComplete() {
    installingHolder->SetActive(false);
    installedHolder->SetActive(true);
    installationCompletePopup->SetActive(true);
}

void AppMarketScreen::CloseAppMarket() {
    if (appMarketClosedOnce) return;
    appMarketClosedOnce = true;
    PhoneController& phone = *phController;
    if (addNewUserOnMarketClose)
        phone.chatListScreen->AddUser(userImage, userName, userStatus, userClickEvent);
    phone.appMarketScreen->HideScreen();
}

}  // namespace VEL::Phone
