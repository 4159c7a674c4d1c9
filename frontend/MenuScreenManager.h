#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
class CheckContext;
}  // namespace Platform

namespace VEL::UI {

// The main menu: the chapter selector, the two-page credits panel, the privacy policy, and
// the web and social pages of the campaign (Quennet) and of its partner (Tesk), each group on
// a panel the reader toggles. Every operation is a button's target in scene data.
class MenuScreenManager : public Platform::Component {
  public:
    Platform::Ref<Platform::Animator> chapterSelectorAnimator;
    std::string chapterSelectorShowParam = "Show";
    std::string chapterSelectorCloseParam = "Close";

    // The web addresses are set by each story; empty until then.
    std::string privaypolicyURL;
    Platform::Ref<Platform::Animator> creditsPanelAnimator;
    std::string creditsPanelShowParam = "Show";
    std::string creditsPanelCloseParam = "Close";
    Platform::Ref<Platform::GameObject> creditsPage1;
    Platform::Ref<Platform::GameObject> creditsPage2;

    std::string quennetURL;
    std::string quennetFacebookURL;
    std::string quennetTwitterURL;
    std::string quennetInstagramURL;
    std::string quennetLinkedinURL;
    Platform::Ref<Platform::GameObject> quennetSocialPanel;

    std::string teskURL;
    std::string teskFacebookURL;
    std::string teskTwitterURL;
    std::string teskInstagramURL;
    std::string teskYoutubeURL;
    Platform::Ref<Platform::GameObject> teskSocialPanel;

    void Start() override;

    void OpenQuennetSocialFacebook();
    void OpenQuennetSocialTwitter();
    void OpenQuennetSocialInstagram();
    void OpenQuennetSocialLinkedin();
    void OpenQuennetSocial();
    void ToggleQuennetSocialPanel();

    void OpenTeskSocialFacebook();
    void OpenTeskSocialTwitter();
    void OpenTeskSocialInstagram();
    void OpenTeskSocialYoutube();
    void OpenTeskSocial();
    void ToggleTeskSocialPanel();

    void ChapterSelectorToggle(bool doShow);
    void CreditsPanelToggle(bool doShow);
    void OpenCreditsPage1();
    void OpenCreditsPage2();

    void OpenURL(const std::string& URL);
    void OpenPrivacyPolicy();
    // chapterNum counts from 1; the chapter loads behind the loading screen.
    void OpenChapter(int chapterNum);

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void TogglePanel(const Platform::Ref<Platform::GameObject>& panel, const char* operation,
                     const char* field) const;
    static void SetTrigger(Platform::Animator& animator, const std::string& showParam,
                           const std::string& closeParam, bool doShow);
    void ShowCreditsPage(bool first);
};

}  // namespace VEL::UI
