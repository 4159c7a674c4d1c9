/*
 * Describes each front-end component to the type registry in one chained call: its type name, its
 * editable fields with their groups, the operations that can be called by name, and its scene
 * check. The field and operation strings repeat the C++ member names, and the CheckScene methods
 * use the same field strings in their messages, so a rename has to cover all of them. State that a
 * component sets up for itself while running, such as the current question index, is not
 * registered.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/DisclaimerScreenManager.h"
#include "frontend/EndScreenManager.h"
#include "frontend/MenuScreenManager.h"
#include "frontend/PDFController.h"
#include "frontend/SplashScreenManager.h"
#include "frontend/SubmitButtonInteractibility.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "player/ComicManager.h"

void RegisterFrontendTypes(Platform::TypeRegistry& registry) {
    using namespace VEL::UI;
    using Platform::Dropdown;
    using Platform::InputField;
    using Platform::Ref;

    // LoadQuestions is registered under the same string that Start passes to Invoke, so the two
    // must stay equal. AnswerSelected is registered three times under one name; the explicit
    // argument type picks the C++ overload and tells the entries apart: a plain string, an input
    // field or a drop-down. The input field and drop-down versions only fetch the text and pass it
    // to the string version.
    registry.Component<DisclaimerScreenManager>("VEL.UI.DisclaimerScreenManager")
        .Menu("VEL/UI/DisclaimerScreenManager")
        .Group("Settings")
        .Field(&DisclaimerScreenManager::waitTime, "waitTime")
        .Field(&DisclaimerScreenManager::sceneToLoad, "sceneToLoad")
        .Group("Questions")
        .Field(&DisclaimerScreenManager::questionPanels, "questionPanels")
        .Needed()
        .Field(&DisclaimerScreenManager::questionStrings, "questionStrings")
        .Op("LoadQuestions", &DisclaimerScreenManager::LoadQuestions)
        .Op<const std::string&>("AnswerSelected", &DisclaimerScreenManager::AnswerSelected)
        .Op<Ref<InputField>>("AnswerSelected", &DisclaimerScreenManager::AnswerSelected)
        .Op<Ref<Dropdown>>("AnswerSelected", &DisclaimerScreenManager::AnswerSelected)
        .Check(&DisclaimerScreenManager::CheckScene);

    // LoadMenu is both the operation listed here and the name that Start hands to Invoke for the
    // timed change of scene. versionText is marked as needed because Start writes to it without
    // testing the handle.
    registry.Component<SplashScreenManager>("VEL.UI.SplashScreenManager")
        .Menu("VEL/UI/SplashScreenManager")
        .Group("UI Elements")
        .Field(&SplashScreenManager::versionText, "versionText")
        .Needed()
        .Group("Settings")
        .Field(&SplashScreenManager::waitTime, "waitTime")
        .Field(&SplashScreenManager::sceneToLoad, "sceneToLoad")
        .Op("LoadMenu", &SplashScreenManager::LoadMenu)
        .Check(&SplashScreenManager::CheckScene);

    // Has the same timer and scene fields as the splash screen but no text element. LoadMenu is
    // again the string that Start gives to Invoke, while a press reaches the method directly from
    // Update.
    registry.Component<EndScreenManager>("VEL.UI.EndScreenManager")
        .Group("Settings")
        .Field(&EndScreenManager::waitTime, "waitTime")
        .Field(&EndScreenManager::sceneToLoad, "sceneToLoad")
        .Op("LoadMenu", &EndScreenManager::LoadMenu)
        .Check(&EndScreenManager::CheckScene);

    // The Button requirement backs up Start, which fetches the button from its own object and uses
    // it at once without a test. The handle is found at run time, so there is no field to
    // register. InputChangeCheck takes the input field itself as its argument, because the
    // component keeps no reference to one.
    registry.Component<SubmitButtonInteractibility>("VEL.UI.SubmitButtonInteractibility")
        .Requires<Platform::Button>()
        .Op<Ref<InputField>>("InputChangeCheck", &SubmitButtonInteractibility::InputChangeCheck);

    // No scene check is attached, so an empty pdfURL is not reported from here.
    registry.Component<PDFController>("VEL.UI.PDFController")
        .Field(&PDFController::pdfURL, "pdfURL")
        .Op("OpenPDF", &PDFController::OpenPDF);

    // The private helpers TogglePanel, SetTrigger and ShowCreditsPage are left out; they are
    // reached only through the public operations. Operations with an argument name its type: bool
    // for show or close, int for the chapter number, and a string for OpenURL, which can therefore
    // open an address given by the caller as well as those held in the fields. OpenChapter also
    // declares that it reaches ComicManager, since it works through that class's shared reference
    // rather than through a field of the menu.
    registry.Component<MenuScreenManager>("VEL.UI.MenuScreenManager")
        .Menu("VEL/UI/MenuScreenManager")
        .Group("Chapter Selector Settings")
        .Field(&MenuScreenManager::chapterSelectorAnimator, "chapterSelectorAnimator")
        .Field(&MenuScreenManager::chapterSelectorShowParam, "chapterSelectorShowParam")
        .Field(&MenuScreenManager::chapterSelectorCloseParam, "chapterSelectorCloseParam")
        .Group("Credits Settings")
        .Field(&MenuScreenManager::privaypolicyURL, "privaypolicyURL")
        .Field(&MenuScreenManager::creditsPanelAnimator, "creditsPanelAnimator")
        .Field(&MenuScreenManager::creditsPanelShowParam, "creditsPanelShowParam")
        .Field(&MenuScreenManager::creditsPanelCloseParam, "creditsPanelCloseParam")
        .Field(&MenuScreenManager::creditsPage1, "creditsPage1")
        .Field(&MenuScreenManager::creditsPage2, "creditsPage2")
        .Group("Quennet Social Settings")
        .Field(&MenuScreenManager::quennetURL, "quennetURL")
        .Field(&MenuScreenManager::quennetFacebookURL, "quennetFacebookURL")
        .Field(&MenuScreenManager::quennetTwitterURL, "quennetTwitterURL")
        .Field(&MenuScreenManager::quennetInstagramURL, "quennetInstagramURL")
        .Field(&MenuScreenManager::quennetLinkedinURL, "quennetLinkedinURL")
        .Field(&MenuScreenManager::quennetSocialPanel, "quennetSocialPanel")
        .Group("Tesk Social Settings")
        .Field(&MenuScreenManager::teskURL, "teskURL")
        .Field(&MenuScreenManager::teskFacebookURL, "teskFacebookURL")
        .Field(&MenuScreenManager::teskTwitterURL, "teskTwitterURL")
        .Field(&MenuScreenManager::teskInstagramURL, "teskInstagramURL")
        .Field(&MenuScreenManager::teskYoutubeURL, "teskYoutubeURL")
        .Field(&MenuScreenManager::teskSocialPanel, "teskSocialPanel")
        .Op("OpenQuennetSocialFacebook", &MenuScreenManager::OpenQuennetSocialFacebook)
        .Op("OpenQuennetSocialTwitter", &MenuScreenManager::OpenQuennetSocialTwitter)
        .Op("OpenQuennetSocialInstagram", &MenuScreenManager::OpenQuennetSocialInstagram)
        .Op("OpenQuennetSocialLinkedin", &MenuScreenManager::OpenQuennetSocialLinkedin)
        .Op("OpenQuennetSocial", &MenuScreenManager::OpenQuennetSocial)
        .Op("ToggleQuennetSocialPanel", &MenuScreenManager::ToggleQuennetSocialPanel)
        .Op("OpenTeskSocialFacebook", &MenuScreenManager::OpenTeskSocialFacebook)
        .Op("OpenTeskSocialTwitter", &MenuScreenManager::OpenTeskSocialTwitter)
        .Op("OpenTeskSocialInstagram", &MenuScreenManager::OpenTeskSocialInstagram)
        .Op("OpenTeskSocialYoutube", &MenuScreenManager::OpenTeskSocialYoutube)
        .Op("OpenTeskSocial", &MenuScreenManager::OpenTeskSocial)
        .Op("ToggleTeskSocialPanel", &MenuScreenManager::ToggleTeskSocialPanel)
        .Op<bool>("ChapterSelectorToggle", &MenuScreenManager::ChapterSelectorToggle)
        .Op<bool>("CreditsPanelToggle", &MenuScreenManager::CreditsPanelToggle)
        .Op("OpenCreditsPage1", &MenuScreenManager::OpenCreditsPage1)
        .Op("OpenCreditsPage2", &MenuScreenManager::OpenCreditsPage2)
        .Op<const std::string&>("OpenURL", &MenuScreenManager::OpenURL)
        .Op("OpenPrivacyPolicy", &MenuScreenManager::OpenPrivacyPolicy)
        .Op<int>("OpenChapter", &MenuScreenManager::OpenChapter)
        .Reaches<VEL::Managers::ComicManager>("OpenChapter", true)
        .Check(&MenuScreenManager::CheckScene);
}
