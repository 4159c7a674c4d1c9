#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
class Button;
class CheckContext;
}  // namespace Platform

namespace Veltrane {

// The control overlay of a comic page scene. A tap on the page outside the UI opens and
// closes the control panel (play, pause, rewind, forward, menu, settings), which closes by
// itself after a while without a button press; the menu button asks whether to return to
// the main menu; a short time after the page ends the end-of-page panel offers the previous
// and the next page. Follows the page through the sequencer's four events.
class ComicsUIManager : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> controlPanelGO;
    Platform::Ref<Platform::GameObject> menuNotificationGO;
    Platform::Ref<Platform::GameObject> pageEndPanelGO;
    Platform::Ref<Platform::GameObject> playButtonGO;
    Platform::Ref<Platform::GameObject> pauseButtonGO;
    Platform::Ref<Platform::Button> rewindButton;
    Platform::Ref<Platform::Button> forwardButton;
    Platform::Ref<Platform::Button> nextPageButton;
    Platform::Ref<Platform::Button> prevPageButton;
    float controlPanelShowMaxDuration = 3;
    float endPanelWaitTime = 2;
    std::string controlPanelShowParam = "Show";
    std::string controlPanelHideParam = "Close";
    std::string menuNotifShowParam = "Show";
    std::string menuNotifHideParam = "Close";
    std::string endPanelShowParam = "Show";
    std::string endPanelHideParam = "Close";

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Button handlers.
    void MenuButtonPress();
    void MenuNotificationYesPress();
    void MenuNotificationNoPress();
    void SettingsButtonPress();
    void PauseButtonPress();
    void PlayButtonPress();
    void RewindButtonPress();
    void ForwardButtonPress();
    void NextPageButtonPress();
    void PrevPageButtonPress();

    // Page event handlers.
    void OnComicNewPage();
    void OnComicPause();
    void OnComicResume();
    void OnComicPageEnd();

    void InitialSetup();
    void HandleInput();
    void HandleControlPanelAutoClose();
    void ShowControls();
    void HideControls();
    // Also the delayed call "ShowEndPanel".
    void ShowEndPanel();
    void HideEndPanel();
    void CheckControlButtonsInteraction();
    void CheckEndPanelButtonsInteraction();
    void ResetAnimTriggersControlPanel();
    void ResetAnimTriggersMenuNotification();
    void ResetAnimTriggersEndPanel();

    bool IsControlsInteractable() const { return isControlsInteractable; }
    bool IsControlsOpen() const { return isControlsOpen; }
    float ControlOpenDuration() const { return controlOpenDuration; }

    void CheckScene(Platform::CheckContext& context) const;
    // The menu scene the question's "yes" loads: needed only where something calls it.
    void CheckMenuScene(Platform::CheckContext& context) const;

  private:
    Platform::Ref<Platform::Animator> controlPanelAnimController;
    Platform::Ref<Platform::Animator> menuNotifAnimController;
    Platform::Ref<Platform::Animator> pageEndPanelAnimController;
    bool isControlsInteractable = false;
    bool isControlsOpen = false;
    float controlOpenDuration = 0;
};

}  // namespace Veltrane
