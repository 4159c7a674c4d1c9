/*
 * Turns button presses on the main menu into calls on animators, panels, the address opener and
 * the chapter manager. The named address methods pass their field to OpenURL, both social toggles
 * share TogglePanel, and both animated panels share SetTrigger. The menu keeps no open or closed
 * flags of its own: a social panel's state is read from the object, and the animated panels are
 * told by the caller whether to show or close.
 */
#include "frontend/MenuScreenManager.h"

#include "platform/animation/Animator.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/services/AppServices.h"
#include "player/ComicManager.h"
#include "player/SceneChecks.h"

namespace VEL::UI {

// The social panels are optional: a menu without them starts without them, and toggling one
// that is left out writes an error line.
void MenuScreenManager::Start() {
    if (!quennetSocialPanel.IsUnset()) quennetSocialPanel->SetActive(false);
    if (!teskSocialPanel.IsUnset()) teskSocialPanel->SetActive(false);
}

// Every address goes through the platform's opener, which traces it and opens only http,
// https and mailto addresses.
void MenuScreenManager::OpenQuennetSocialFacebook() {
    OpenURL(quennetFacebookURL);
}
void MenuScreenManager::OpenQuennetSocialTwitter() {
    OpenURL(quennetTwitterURL);
}
void MenuScreenManager::OpenQuennetSocialInstagram() {
    OpenURL(quennetInstagramURL);
}
void MenuScreenManager::OpenQuennetSocialLinkedin() {
    OpenURL(quennetLinkedinURL);
}
void MenuScreenManager::OpenQuennetSocial() {
    OpenURL(quennetURL);
}
void MenuScreenManager::ToggleQuennetSocialPanel() {
    TogglePanel(quennetSocialPanel, "ToggleQuennetSocialPanel", "quennetSocialPanel");
}

void MenuScreenManager::OpenTeskSocialFacebook() {
    OpenURL(teskFacebookURL);
}
void MenuScreenManager::OpenTeskSocialTwitter() {
    OpenURL(teskTwitterURL);
}
void MenuScreenManager::OpenTeskSocialInstagram() {
    OpenURL(teskInstagramURL);
}
void MenuScreenManager::OpenTeskSocialYoutube() {
    OpenURL(teskYoutubeURL);
}
void MenuScreenManager::OpenTeskSocial() {
    OpenURL(teskURL);
}
void MenuScreenManager::ToggleTeskSocialPanel() {
    TogglePanel(teskSocialPanel, "ToggleTeskSocialPanel", "teskSocialPanel");
}

void MenuScreenManager::OpenURL(const std::string& URL) {
    Platform::Application::OpenURL(URL);
}
void MenuScreenManager::OpenPrivacyPolicy() {
    OpenURL(privaypolicyURL);
}

// The operation and field names serve only the error line, so that it points to the button's
// target and to the empty slot behind it.
void MenuScreenManager::TogglePanel(const Platform::Ref<Platform::GameObject>& panel,
                                    const char* operation, const char* field) const {
    if (panel.IsUnset()) {
        Platform::LogErrorOf(
            *this, std::string(operation) + " needs '" + field + "', which this menu leaves out");
        return;
    }
    // Flips what is visible now rather than a stored flag, so the toggle stays right even if other
    // code has shown or hidden the panel in between.
    panel->SetActive(!panel->ActiveInHierarchy());
}

// Both triggers are cleared before one is set, because a trigger stays set until a transition uses
// it. Without this, a Show followed quickly by a Close could leave Show pending and reopen the
// panel afterwards.
void MenuScreenManager::SetTrigger(Platform::Animator& animator, const std::string& showParam,
                                   const std::string& closeParam, bool doShow) {
    animator.ResetTrigger(showParam);
    animator.ResetTrigger(closeParam);
    animator.SetTrigger(doShow ? showParam : closeParam);
}

void MenuScreenManager::ChapterSelectorToggle(bool doShow) {
    // A missing animator costs one error line and the press has no other effect; CheckScene does
    // not report it beforehand.
    if (!chapterSelectorAnimator) {
        Platform::Debug::LogError(
            "MenuScreenManager -> Chapter Selector Animator not assigned ! Please check.");
        return;
    }
    SetTrigger(*chapterSelectorAnimator, chapterSelectorShowParam, chapterSelectorCloseParam,
               doShow);
}

void MenuScreenManager::CreditsPanelToggle(bool doShow) {
    if (!creditsPanelAnimator) {
        Platform::Debug::LogError(
            "MenuScreenManager -> Credits Panel Animator not assigned ! Please check.");
        return;
    }
    SetTrigger(*creditsPanelAnimator, creditsPanelShowParam, creditsPanelCloseParam, doShow);
    // The panel always opens on its first page; closing leaves the pages as they are.
    if (doShow) ShowCreditsPage(true);
}

void MenuScreenManager::OpenCreditsPage1() {
    ShowCreditsPage(true);
}
void MenuScreenManager::OpenCreditsPage2() {
    ShowCreditsPage(false);
}

// Sets both pages on every call, so exactly one is switched on whichever was showing before. Both
// handles are used without a test, which is why CheckScene asks for them.
void MenuScreenManager::ShowCreditsPage(bool first) {
    creditsPage1->SetActive(first);
    creditsPage2->SetActive(!first);
}

// The number is passed on unchanged and its range is not tested here.
void MenuScreenManager::OpenChapter(int chapterNum) {
    Managers::ComicManager::reference->OpenChapter(chapterNum, false);
}

void MenuScreenManager::CheckScene(Platform::CheckContext& context) const {
    // A missing social panel is only a note, as Start and TogglePanel both cope with an empty
    // slot.
    if (quennetSocialPanel.IsUnset())
        context.Note("quennetSocialPanel",
                     "not set: ToggleQuennetSocialPanel will do nothing but write an error line");
    if (teskSocialPanel.IsUnset())
        context.Note("teskSocialPanel",
                     "not set: ToggleTeskSocialPanel will do nothing but write an error line");
    // A credits panel shows its pages: with its animator set, both pages are needed.
    if (!creditsPanelAnimator.IsUnset()) {
        Checks::Required(context, "creditsPage1", creditsPage1);
        Checks::Required(context, "creditsPage2", creditsPage2);
    }
}

}  // namespace VEL::UI
