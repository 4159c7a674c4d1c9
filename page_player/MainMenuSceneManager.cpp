/*
 * Turns menu button presses into page openings on the shared ComicBookManager, or into triggers on
 * the animator of the pages or settings panel.
 */
#include "page_player/MainMenuSceneManager.h"

#include "page_player/ComicBookManager.h"
#include "platform/animation/Animator.h"

namespace Veltrane {

void MainMenuSceneManager::PlayButtonPress() {
    // ComicBookManager::reference must be set before this press arrives; the page comes from the
    // pageNumToOpen field, 1 unless configured otherwise.
    ComicBookManager::reference->OpenPage(pageNumToOpen);
}

void MainMenuSceneManager::SelectPage(int pageNum) {
    ComicBookManager::reference->OpenPage(pageNum);
}

void MainMenuSceneManager::PagesPanelResetAnimParams() {
    pagesPanelAnimator->ResetTrigger(pagesPanelShowParam);
    pagesPanelAnimator->ResetTrigger(pagesPanelHideParam);
}

void MainMenuSceneManager::SettingsPanelResetAnimParams() {
    settingsPanelAnimator->ResetTrigger(settingsPanelShowParam);
    settingsPanelAnimator->ResetTrigger(settingsPanelHideParam);
}

void MainMenuSceneManager::PagesButtonPress() {
    // Both triggers are cleared first, so a close request still pending from an earlier press
    // cannot play after this show.
    PagesPanelResetAnimParams();
    pagesPanelAnimator->SetTrigger(pagesPanelShowParam);
}

void MainMenuSceneManager::PagesCloseButtonPress() {
    PagesPanelResetAnimParams();
    pagesPanelAnimator->SetTrigger(pagesPanelHideParam);
}

void MainMenuSceneManager::SettingsButtonPress() {
    SettingsPanelResetAnimParams();
    settingsPanelAnimator->SetTrigger(settingsPanelShowParam);
}

void MainMenuSceneManager::SettingsCloseButtonPress() {
    SettingsPanelResetAnimParams();
    settingsPanelAnimator->SetTrigger(settingsPanelHideParam);
}

}  // namespace Veltrane
