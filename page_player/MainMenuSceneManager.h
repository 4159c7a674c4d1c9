#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
}

namespace Veltrane {

// The page player's main menu: opens the book at a configured page or at the page the
// reader picks, and shows and hides the page panel and the settings panel.
class MainMenuSceneManager : public Platform::Component {
  public:
    int pageNumToOpen = 1;
    Platform::Ref<Platform::Animator> pagesPanelAnimator;
    Platform::Ref<Platform::Animator> settingsPanelAnimator;
    std::string pagesPanelShowParam = "Show";
    std::string pagesPanelHideParam = "Close";
    std::string settingsPanelShowParam = "Show";
    std::string settingsPanelHideParam = "Close";

    void PlayButtonPress();
    void SettingsButtonPress();
    void SettingsCloseButtonPress();
    void PagesButtonPress();
    void PagesCloseButtonPress();
    void SelectPage(int pageNum);
    void PagesPanelResetAnimParams();
    void SettingsPanelResetAnimParams();
};

}  // namespace Veltrane
