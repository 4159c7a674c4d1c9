/*
 * Connects three inputs to the overlay's animated panels: page events, button handlers and the
 * per-frame update. InitialSetup has to run before anything is shown or hidden, because it fetches
 * the animators the triggers are sent to. After it, isControlsInteractable gates taps and the
 * auto-close: a new page turns it on, the end of the page turns it off. isControlsOpen and
 * controlOpenDuration follow the control panel, and button handlers that keep it open set the
 * duration back to zero.
 */
#include "page_player/ComicsUIManager.h"

#include "page_player/ComicBookManager.h"
#include "page_player/ComicPageManager.h"
#include "page_player/PreloadManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace Veltrane {

using Platform::Animator;

namespace {
// Shared by the "yes" button and CheckMenuScene, so the scene that is checked is the scene that is
// loaded.
const std::string kMenuScene = "2-MainMenu";
}

// ---- lifecycle ----

void ComicsUIManager::OnEnable() {
    // Each handler is registered under this component, which lets OnDisable remove it without
    // keeping the lambda.
    const Platform::Ref<ComicsUIManager> self(this);
    ComicPageManager::OnComicPageNew.Subscribe(*this, [self] { self->OnComicNewPage(); });
    ComicPageManager::OnComicPause.Subscribe(*this, [self] { self->OnComicPause(); });
    ComicPageManager::OnComicResume.Subscribe(*this, [self] { self->OnComicResume(); });
    ComicPageManager::OnComicPageEnd.Subscribe(*this, [self] { self->OnComicPageEnd(); });
}

void ComicsUIManager::OnDisable() {
    ComicPageManager::OnComicPageNew.Unsubscribe(*this);
    ComicPageManager::OnComicPause.Unsubscribe(*this);
    ComicPageManager::OnComicResume.Unsubscribe(*this);
    ComicPageManager::OnComicPageEnd.Unsubscribe(*this);
}

void ComicsUIManager::Start() {
    InitialSetup();
}

void ComicsUIManager::Update() {
    if (!isControlsInteractable) return;
    HandleInput();
    HandleControlPanelAutoClose();
}

void ComicsUIManager::InitialSetup() {
    // HandleInput reads touch 0 only, so additional fingers are turned off at the input itself.
    engine().input().multiTouchEnabled = false;
    // The starting state assumes a running page: pause is on offer, play is hidden.
    playButtonGO->SetActive(false);
    pauseButtonGO->SetActive(true);
    // The three panels stay active from here on; what the reader sees of them is controlled by
    // animator triggers alone.
    controlPanelGO->SetActive(true);
    controlPanelAnimController = controlPanelGO->GetComponent<Animator>();
    menuNotificationGO->SetActive(true);
    menuNotifAnimController = menuNotificationGO->GetComponent<Animator>();
    pageEndPanelGO->SetActive(true);
    pageEndPanelAnimController = pageEndPanelGO->GetComponent<Animator>();
    isControlsInteractable = false;
}

// ---- taps on the page and the auto-close ----

void ComicsUIManager::HandleInput() {
    const Platform::Input& input = engine().input();
    if (input.touchCount() < 1) return;
    const Platform::Touch& touch = input.GetTouch(0);
    // Only the frame in which the finger lands counts; otherwise a held finger would flip the
    // panel open and closed on every update.
    if (touch.phase != Platform::TouchPhase::Began) return;
    // A touch on a UI element belongs to that element. Without this test, pressing pause would
    // also close the panel.
    if (engine().eventSystem().IsPointerOverGameObject(touch.fingerId)) return;
    if (isControlsOpen)
        HideControls();
    else
        ShowControls();
}

void ComicsUIManager::HandleControlPanelAutoClose() {
    if (!isControlsOpen) return;
    // The update that opens the panel already counts. With the default limit of 3 and frames of
    // 0.5 seconds, the opening update gives 0.5 and the sixth one reaches 3.0 and hides the panel.
    controlOpenDuration += Platform::Time::deltaTime();
    if (controlOpenDuration >= controlPanelShowMaxDuration) HideControls();
}

// ---- showing and hiding ----

void ComicsUIManager::ShowControls() {
    // Clears a hide request that may still be pending, so that it cannot close the panel just
    // after it opens.
    ResetAnimTriggersControlPanel();
    controlPanelAnimController->SetTrigger(controlPanelShowParam);
    controlOpenDuration = 0;
    isControlsOpen = true;
    // What can be rewound or forwarded changes as the page advances, so it is read again at each
    // opening and after each rewind or forward press.
    CheckControlButtonsInteraction();
}

void ComicsUIManager::HideControls() {
    ResetAnimTriggersControlPanel();
    controlPanelAnimController->SetTrigger(controlPanelHideParam);
    controlOpenDuration = 0;
    isControlsOpen = false;
}

void ComicsUIManager::ShowEndPanel() {
    ResetAnimTriggersEndPanel();
    pageEndPanelAnimController->SetTrigger(endPanelShowParam);
    CheckEndPanelButtonsInteraction();
}

void ComicsUIManager::HideEndPanel() {
    ResetAnimTriggersEndPanel();
    pageEndPanelAnimController->SetTrigger(endPanelHideParam);
}

void ComicsUIManager::CheckControlButtonsInteraction() {
    // Starting from false leaves both buttons disabled unless the page manager says otherwise.
    bool canRewind = false, canForward = false;
    ComicPageManager::reference->GetPageControlInfo(canRewind, canForward);
    rewindButton->interactable = canRewind;
    forwardButton->interactable = canForward;
}

void ComicsUIManager::CheckEndPanelButtonsInteraction() {
    bool hasPrev = false, hasNext = false;
    // Asks the book, not the page: these buttons move between pages, while rewind and forward move
    // within one.
    ComicBookManager::reference->GetPageControlInfo(hasPrev, hasNext);
    prevPageButton->interactable = hasPrev;
    nextPageButton->interactable = hasNext;
}

void ComicsUIManager::ResetAnimTriggersControlPanel() {
    controlPanelAnimController->ResetTrigger(controlPanelShowParam);
    controlPanelAnimController->ResetTrigger(controlPanelHideParam);
}

void ComicsUIManager::ResetAnimTriggersMenuNotification() {
    menuNotifAnimController->ResetTrigger(menuNotifShowParam);
    menuNotifAnimController->ResetTrigger(menuNotifHideParam);
}

void ComicsUIManager::ResetAnimTriggersEndPanel() {
    pageEndPanelAnimController->ResetTrigger(endPanelShowParam);
    pageEndPanelAnimController->ResetTrigger(endPanelHideParam);
}

// ---- buttons ----

void ComicsUIManager::PauseButtonPress() {
    // Swaps the buttons directly instead of waiting for the pause event. If that event calls the
    // same handler again, nothing changes, since it sets fixed states.
    OnComicPause();
    controlOpenDuration = 0;
    ComicPageManager::reference->PauseComicPanel();
}

void ComicsUIManager::PlayButtonPress() {
    OnComicResume();
    controlOpenDuration = 0;
    ComicPageManager::reference->ResumeComicPanel();
}

void ComicsUIManager::RewindButtonPress() {
    controlOpenDuration = 0;
    ComicPageManager::reference->RewindComicPanel();
    CheckControlButtonsInteraction();
}

void ComicsUIManager::ForwardButtonPress() {
    controlOpenDuration = 0;
    ComicPageManager::reference->ForwardComicPanel();
    CheckControlButtonsInteraction();
}

void ComicsUIManager::SettingsButtonPress() {
    controlOpenDuration = 0;
}

void ComicsUIManager::MenuButtonPress() {
    ResetAnimTriggersMenuNotification();
    menuNotifAnimController->SetTrigger(menuNotifShowParam);
    controlOpenDuration = 0;
    // The page is paused while the question is open, and the controls make way for it.
    PauseButtonPress();
    HideControls();
}

void ComicsUIManager::MenuNotificationYesPress() {
    PreloadManager::reference->ChangeScene(kMenuScene);
}

void ComicsUIManager::MenuNotificationNoPress() {
    ResetAnimTriggersMenuNotification();
    menuNotifAnimController->SetTrigger(menuNotifHideParam);
    // Answering "no" does not resume the page; the reopened panel shows the play button for that.
    // If the page has ended, the controls stay closed.
    if (isControlsInteractable) ShowControls();
}

void ComicsUIManager::NextPageButtonPress() {
    ComicBookManager::reference->OpenNextPage();
}

void ComicsUIManager::PrevPageButtonPress() {
    ComicBookManager::reference->OpenPrevPage();
}

// ---- page events ----

void ComicsUIManager::OnComicNewPage() {
    isControlsInteractable = true;
    HideEndPanel();
}

void ComicsUIManager::OnComicPause() {
    playButtonGO->SetActive(true);
    pauseButtonGO->SetActive(false);
}

void ComicsUIManager::OnComicResume() {
    playButtonGO->SetActive(false);
    pauseButtonGO->SetActive(true);
}

void ComicsUIManager::OnComicPageEnd() {
    // Input goes off first, so no tap can reopen the controls during the wait for the end panel.
    isControlsInteractable = false;
    HideControls();
    // The call is looked up by name, so renaming ShowEndPanel means changing this string too.
    Invoke("ShowEndPanel", endPanelWaitTime);
}

// ---- load-time check ----

void ComicsUIManager::CheckScene(Platform::CheckContext& context) const {
    const auto required = [&](const char* field, bool present) {
        if (!present)
            context.Error(field, "expected a reference, found none: the overlay needs it");
    };
    const auto panel = [&](const char* field, const Platform::Ref<Platform::GameObject>& object) {
        required(field, static_cast<bool>(object));
        // An empty reference has been reported by the line above; looking for the Animator only on
        // an existing object avoids a second error for the same field.
        if (object && !object->GetComponent<Animator>())
            context.Error(field, "the panel needs an Animator on its object; found none");
    };
    panel("controlPanelGO", controlPanelGO);
    panel("menuNotificationGO", menuNotificationGO);
    panel("pageEndPanelGO", pageEndPanelGO);
    required("playButtonGO", static_cast<bool>(playButtonGO));
    required("pauseButtonGO", static_cast<bool>(pauseButtonGO));
    required("rewindButton", static_cast<bool>(rewindButton));
    required("forwardButton", static_cast<bool>(forwardButton));
    required("nextPageButton", static_cast<bool>(nextPageButton));
    required("prevPageButton", static_cast<bool>(prevPageButton));
}

// A warning is enough here, because only the "yes" answer needs the scene and the rest of the
// overlay works without it.
void ComicsUIManager::CheckMenuScene(Platform::CheckContext& context) const {
    if (!context.HasScene(kMenuScene))
        context.Warning("", "the menu's \"yes\" loads the scene \"" + kMenuScene +
                                "\", which the story does not have (add a scene named \"" +
                                kMenuScene + "\")");
}

}  // namespace Veltrane
