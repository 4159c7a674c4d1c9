/*
 * Drives a chapter's playback controls on top of the ChapterDirector timeline. Two cursors run
 * along it: currentTimeIndex points at the next mark in dialogTimes and serves forward and rewind,
 * while currentDialogIndex points at the window in jumpTimes being watched for a stop. Each frame
 * Update looks for a stop first, then moves the time index and the auto-close timer while the bar
 * is open. At a dialog stop isPausedForDialog changes what PauseComic and ToggleControlPanel do.
 * Initialise has to run before the first Update, since it turns the window times into seconds.
 */
#include "player/ComicControlPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "player/ChapterDirector.h"
#include "player/ComicManager.h"
#include "player/SceneChecks.h"

namespace VEL::UI {

using Managers::ChapterDirector;
using Managers::ComicManager;

namespace {
// Sets a flag for the length of an operation, also when the operation fails half-way.
struct FlagScope {
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    // Clears the flag rather than restoring its old value, so two nested scopes on one flag would
    // end with the inner one.
    ~FlagScope() { flag = false; }
    bool& flag;
};

void SetActive(const Platform::Ref<Platform::Button>& button, bool active) {
    button->gameObject().SetActive(active);
}
}  // namespace

// Splits off the decimal fraction and divides it by 0.6, since .60 stands for 60 frames, one
// second. For 12.15 the digits are 121500000000000 with exponent 1, the fraction is 0.15, 0.15 /
// 0.6 gives 0.25 and the result is 12.25. Infinity and NaN come back unchanged.
double ComicControlPanel::SecondsFramesToSeconds(double value) {
    if (!std::isfinite(value)) return value;
    // The fraction is taken in decimal from the value rounded to 15 significant digits,
    // so 12.15 has the fraction 0.15 exactly.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    char digits[16];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    digits[15] = '\0';
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    char fraction[48] = "-0.";
    size_t length = 3;
    if (exponent < 0) {
        // The zeros right after the point are not among the digits: 0.05 prints with exponent -2
        // and gets one zero back before its 5.
        for (int i = 0; i < -exponent - 1; ++i) fraction[length++] = '0';
        for (int i = 0; i < 15; ++i) fraction[length++] = digits[i];
    } else {
        for (int i = exponent + 1; i < 15; ++i) fraction[length++] = digits[i];
    }
    while (length > 3 && fraction[length - 1] == '0') --length;
    if (length == 3) return value;  // whole seconds
    fraction[length] = '\0';
    // A negative value keeps its minus sign, so both parts point the same way: -7.9 splits into -7
    // and -0.9 and gives -8.5.
    const char* text = value < 0 ? fraction : fraction + 1;
    const double f = std::strtod(text, nullptr);
    const float frames = std::strtof(text, nullptr);
    const double whole = value - f;
    // Rounds to hundredths of a second, so a single frame, 0.01, becomes 0.02 rather than 0.01667.
    const double seconds = std::nearbyint(static_cast<double>(frames / 0.6f) * 100.0) / 100.0;
    return seconds + whole;
}

void ComicControlPanel::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::Scene,
                             [this] { Initialise(); });
}

void ComicControlPanel::Initialise() {
    isControlEnabled = true;
    autoCloseTimer = 0;
    currentTimeIndex = 0;
    currentDialogIndex = 0;
    isControlPanelOpen = isForwarding = isRewinding = isPausedForDialog = false;
    ConvertDialogTimes();
    SetActive(tapAreaButton, true);
    SetActive(playButton, false);
    SetActive(pauseButton, true);
    SetActive(forwardButton, true);
    SetActive(rewindButton, true);
    SetActive(restartButton, true);
    SetActive(homeButton, true);
    confirmExitPanel->SetActive(false);
    menuPanel->SetActive(false);
}

// Overwrites the loaded times in place, so it must run only once on them: a second pass would turn
// 12.25 into 12.42. dialogTimes is not converted and is compared with the playhead as plain
// seconds.
void ComicControlPanel::ConvertDialogTimes() {
    for (TimeData& w : jumpTimes) {
        w.dialogStartTime = SecondsFramesToSeconds(w.dialogStartTime);
        w.dialogEndTime = SecondsFramesToSeconds(w.dialogEndTime);
    }
}

void ComicControlPanel::Update() {
    // Runs first because a stop closes the bar; otherwise the auto-close below could reach
    // ToggleControlPanel, which would continue past the dialog without a tap.
    if (autoPauseOnDialog) CheckDialogStop();
    if (isControlPanelOpen) {
        AdvanceTimeIndex();
        autoCloseTimer += Platform::Time::deltaTime();
        if (autoCloseTimer >= autoCloseSecs) ToggleControlPanel();
    }
}

// Watches one window at a time, the one at currentDialogIndex. Both bounds are exclusive: a window
// from 12.25 to 14 stops the timeline at 12.26, but not at 12.25 or 14.
void ComicControlPanel::CheckDialogStop() {
    if (currentDialogIndex >= static_cast<int>(jumpTimes.size())) return;
    ChapterDirector* director = ChapterDirector::reference.Get();
    if (!director) return;
    const TimeData& w = jumpTimes[static_cast<size_t>(currentDialogIndex)];
    const double t = director->GetCurrentTime();
    if (w.dialogStartTime < t && t < w.dialogEndTime && w.isDialog) {
        isPausedForDialog = true;
        PauseComic();
    }
}

// Moves at most one mark per call and stays on the last one. With marks 5, 10 and 20 and the
// playhead at 12, index 0 becomes 1, and 2 on the next frame.
void ComicControlPanel::AdvanceTimeIndex() {
    if (currentTimeIndex < 0 || dialogTimes.empty() || isForwarding || isRewinding) return;
    ChapterDirector* director = ChapterDirector::reference.Get();
    if (!director) return;
    if (dialogTimes[static_cast<size_t>(currentTimeIndex)] < director->GetCurrentTime())
        currentTimeIndex = std::min(currentTimeIndex + 1, static_cast<int>(dialogTimes.size()) - 1);
}

void ComicControlPanel::ResetTriggers() {
    controlPanelAnimController->ResetTrigger(openTrigger);
    controlPanelAnimController->ResetTrigger(closeTrigger);
    homePanelAnimController->ResetTrigger(openTrigger);
    homePanelAnimController->ResetTrigger(closeTrigger);
}

void ComicControlPanel::SetTriggerOnBoth(const std::string& trigger) {
    controlPanelAnimController->SetTrigger(trigger);
    homePanelAnimController->SetTrigger(trigger);
}

void ComicControlPanel::ToggleControlPanel() {
    if (isPausedForDialog) {
        // Continue past the dialog: the bar is left as it is.
        isPausedForDialog = false;
        if (currentDialogIndex < static_cast<int>(jumpTimes.size())) {
            const double end = jumpTimes[static_cast<size_t>(currentDialogIndex)].dialogEndTime;
            ChapterDirector::reference->JumpToTime(static_cast<float>(end));
        }
        ChapterDirector::reference->ResumeTimeline();
        // Moves on to the next window. Without this, a jump that lands slightly short of the end,
        // through the cast to float, could stop at the same window again.
        ++currentDialogIndex;
        return;
    }
    ResetTriggers();
    if (isControlPanelOpen) {
        SetTriggerOnBoth(closeTrigger);
        isControlPanelOpen = false;
    } else {
        RefreshButtons();
        SetTriggerOnBoth(openTrigger);
        isControlPanelOpen = true;
    }
    autoCloseTimer = 0;
}

// An empty list gives n - 1 = -1, which disables forward. With three marks, index 0 allows only
// forward, 1 allows all three buttons, and 2 only rewind and restart.
void ComicControlPanel::RefreshButtons() {
    const int n = static_cast<int>(dialogTimes.size());
    rewindButton->interactable = currentTimeIndex > 0;
    restartButton->interactable = currentTimeIndex > 0;
    forwardButton->interactable = currentTimeIndex < n - 1;
}

void ComicControlPanel::PauseComic() {
    if (!ChapterDirector::reference) return;
    ChapterDirector::reference->PauseTimeline();
    // The caller sets isPausedForDialog beforehand. At a dialog stop the bar closes and the play
    // button is not shown, because the next tap continues through ToggleControlPanel.
    if (isPausedForDialog) {
        ResetTriggers();
        SetTriggerOnBoth(closeTrigger);
        isControlPanelOpen = false;
    } else {
        SetActive(playButton, true);
        SetActive(pauseButton, false);
    }
    autoCloseTimer = 0;
}

void ComicControlPanel::ResumeComic() {
    if (!ChapterDirector::reference) return;
    ChapterDirector::reference->ResumeTimeline();
    SetActive(playButton, false);
    SetActive(pauseButton, true);
    autoCloseTimer = 0;
}

void ComicControlPanel::ForwardComic() {
    FlagScope forwarding(isForwarding);
    // The index moves on in later frames, once the playhead has passed the mark.
    if (!dialogTimes.empty())
        ChapterDirector::reference->JumpToTime(
            static_cast<float>(dialogTimes[static_cast<size_t>(currentTimeIndex)]));
    autoCloseTimer = 0;
    RefreshButtons();
}

// With marks 5, 10 and 20 and the index at 2, it drops to 0 and playback goes to 5. The index has
// to change before the jump, which reads its target through it.
void ComicControlPanel::RewindComic() {
    FlagScope rewinding(isRewinding);
    // The time index points at the next mark ahead: two back is the mark before the last
    // one passed.
    currentTimeIndex = std::max(0, currentTimeIndex - 2);
    // The dialog index goes back as well, so that windows already passed can stop the timeline
    // again.
    currentDialogIndex = std::max(0, currentDialogIndex - 2);
    if (!dialogTimes.empty())
        ChapterDirector::reference->JumpToTime(
            static_cast<float>(dialogTimes[static_cast<size_t>(currentTimeIndex)]));
    autoCloseTimer = 0;
    RefreshButtons();
}

void ComicControlPanel::RestartComic() {
    FlagScope rewinding(isRewinding);
    currentTimeIndex = 0;
    currentDialogIndex = 0;
    ChapterDirector::reference->JumpToTime(0);
    autoCloseTimer = 0;
    RefreshButtons();
}

void ComicControlPanel::ToggleConfirmExitPanel(bool doOpen) {
    confirmExitPanel->SetActive(doOpen);
    if (doOpen)
        PauseComic();
    else
        ResumeComic();
}

void ComicControlPanel::ToggleMenuPanel(bool doOpen) {
    menuPanel->SetActive(doOpen);
    if (doOpen)
        PauseComic();
    else
        ResumeComic();
}

void ComicControlPanel::GoToMainMenu() {
    ComicManager::reference->OpenMenuScreen(false);
}

void ComicControlPanel::GoToNextChapter() {
    ComicManager::reference->OpenNextChapter(false);
}

void ComicControlPanel::GoToPrevChapter() {
    ComicManager::reference->OpenPrevChapter(false);
}

void ComicControlPanel::DisableControls() {
    isControlEnabled = false;
    SetActive(tapAreaButton, false);
    // Marked open so that the toggle closes it (or, at a dialog stop, continues past it).
    isControlPanelOpen = true;
    ToggleControlPanel();
}

void ComicControlPanel::EnableControls() {
    isControlEnabled = true;
    SetActive(tapAreaButton, true);
}

void ComicControlPanel::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "tapAreaButton", tapAreaButton);
    Checks::Required(context, "playButton", playButton);
    Checks::Required(context, "pauseButton", pauseButton);
    Checks::Required(context, "forwardButton", forwardButton);
    Checks::Required(context, "rewindButton", rewindButton);
    Checks::Required(context, "restartButton", restartButton);
    Checks::Required(context, "homeButton", homeButton);
    Checks::Required(context, "confirmExitPanel", confirmExitPanel);
    Checks::Required(context, "menuPanel", menuPanel);
    Checks::Required(context, "controlPanelAnimController", controlPanelAnimController);
    Checks::Required(context, "homePanelAnimController", homePanelAnimController);

    // AdvanceTimeIndex tests only the current mark, so a lower mark after a higher one would be
    // passed late: 5, 12, 9 is an error at dialogTimes/2, while equal neighbours are accepted.
    for (size_t i = 1; i < dialogTimes.size(); ++i)
        if (dialogTimes[i] < dialogTimes[i - 1])
            context.Error("dialogTimes/" + std::to_string(i),
                          "marks must ascend, but " + Platform::FormatNumber(dialogTimes[i]) +
                              " comes after " + Platform::FormatNumber(dialogTimes[i - 1]));

    // The windows are watched one after another in list order, converted from seconds.frames.
    double previousStart = -1;
    int firstNoDialog = -1;
    for (size_t i = 0; i < jumpTimes.size(); ++i) {
        const std::string field = "jumpTimes/" + std::to_string(i);
        const double start = SecondsFramesToSeconds(jumpTimes[i].dialogStartTime);
        const double end = SecondsFramesToSeconds(jumpTimes[i].dialogEndTime);
        // Compares the converted times, so a window from 7.9 to 8.3 is caught: both come to 8.5.
        // The negated form also catches NaN, for which no less-than test holds.
        if (!(start < end))
            context.Warning(
                field, "ends at " + Platform::FormatNumber(end) + " s, not after its start at " +
                           Platform::FormatNumber(start) + " s, so it never stops the timeline");
        else if (start < previousStart)
            context.Warning(field,
                            "starts before the window listed ahead of it; windows are "
                            "watched in list order, so it never stops the timeline");
        // Keeps the latest start so far, not the previous one: with starts 10, 4 and 6, the 6 is
        // also measured against 10.
        previousStart = std::max(previousStart, start);
        if (!jumpTimes[i].isDialog && firstNoDialog < 0) firstNoDialog = static_cast<int>(i);
        if (autoPauseOnDialog && jumpTimes[i].isDialog && firstNoDialog >= 0) {
            context.Warning("jumpTimes/" + std::to_string(firstNoDialog),
                            "is no dialog and is never passed, so the dialog windows after it "
                            "never stop the timeline");
            firstNoDialog = static_cast<int>(jumpTimes.size());  // said once
        }
    }
}

}  // namespace VEL::UI
