#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
class Button;
class CheckContext;
}  // namespace Platform

namespace VEL::UI {

// The chapter's playback overlay: a full-screen tap area that opens and closes the control
// bar (play, pause, forward, rewind, restart) and the home panel, which close by themselves
// after autoCloseSecs; stops at the dialog windows until the reader taps on; lets
// interactions take the controls away and give them back. One per chapter scene.
class ComicControlPanel : public Platform::Component {
  public:
    // A dialog window, written in the editor as seconds.frames (60 frames a second) and
    // converted to seconds at set-up.
    struct TimeData {
        double dialogStartTime = 0;
        double dialogEndTime = 0;
        bool isDialog = false;
    };

    static inline Platform::Ref<ComicControlPanel> reference;

    bool autoPauseOnDialog = false;
    std::vector<TimeData> jumpTimes;
    std::vector<double> dialogTimes;
    Platform::Ref<Platform::Button> tapAreaButton;
    Platform::Ref<Platform::Button> playButton;
    Platform::Ref<Platform::Button> pauseButton;
    Platform::Ref<Platform::Button> forwardButton;
    Platform::Ref<Platform::Button> rewindButton;
    Platform::Ref<Platform::Button> restartButton;
    Platform::Ref<Platform::Button> homeButton;
    Platform::Ref<Platform::GameObject> confirmExitPanel;
    Platform::Ref<Platform::GameObject> menuPanel;
    Platform::Ref<Platform::Animator> controlPanelAnimController;
    Platform::Ref<Platform::Animator> homePanelAnimController;
    std::string openTrigger = "Open";
    std::string closeTrigger = "Close";
    float autoCloseSecs = 5;

    void Awake() override;
    void Update() override;

    void ToggleControlPanel();
    void PauseComic();
    void ResumeComic();
    void ForwardComic();
    void RewindComic();
    void RestartComic();
    void ToggleConfirmExitPanel(bool doOpen);
    void ToggleMenuPanel(bool doOpen);
    void GoToMainMenu();
    void GoToNextChapter();
    void GoToPrevChapter();
    void DisableControls();
    void EnableControls();

    // seconds.frames (60 frames a second) to seconds: 12.15 -> 12.25, 7.9 -> 8.5.
    static double SecondsFramesToSeconds(double value);

    bool IsControlEnabled() const { return isControlEnabled; }
    bool IsControlPanelOpen() const { return isControlPanelOpen; }
    bool IsPausedForDialog() const { return isPausedForDialog; }
    float AutoCloseTimer() const { return autoCloseTimer; }
    int CurrentTimeIndex() const { return currentTimeIndex; }
    int CurrentDialogIndex() const { return currentDialogIndex; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void Initialise();
    void ConvertDialogTimes();
    void CheckDialogStop();
    void AdvanceTimeIndex();
    void RefreshButtons();
    void ResetTriggers();
    void SetTriggerOnBoth(const std::string& trigger);

    bool isControlEnabled = true;
    bool isControlPanelOpen = false;
    bool isForwarding = false;
    bool isRewinding = false;
    bool isPausedForDialog = false;
    float autoCloseTimer = 0;
    int currentTimeIndex = 0;
    int currentDialogIndex = 0;
};

}  // namespace VEL::UI
