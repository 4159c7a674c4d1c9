/*
 * Calls the main menu's operations by name, the way a button in a scene does, and checks the
 * effect on panels, credits pages, opened addresses, animator triggers and scene loading. The
 * fixture builds the menu and takes the first step, so a test begins with the start-up work done.
 * Most results are read from trace lines, which pile up over a test; counts therefore cover
 * everything since the fixture was built or the trace was last cleared.
 */
#include <gtest/gtest.h>

#include "FrontendScenes.h"
#include "frontend/MenuScreenManager.h"

using namespace FrontendTest;
using VEL::UI::MenuScreenManager;

namespace {

// "Menu" holds the manager; "Selector" and "Credits" (pages "Page1", "Page2") carry the
// animators unless `withAnimators` is false; "QuennetPanel" and "TeskPanel" are the social
// panels. The catalogue has the chapters Chapter-1 and Chapter-2.
struct MainMenu : Rig {
    explicit MainMenu(bool withAnimators = true)
        : Rig([withAnimators](Engine& engine) { Build(engine, withAnimators); },
              {"Chapter-1", "Chapter-2"}) {
        // Start-up takes effect with the first frame, for example hiding the social panels, so it
        // is run here for all the tests.
        driver.Step();
    }
    static void Build(Engine& e, bool withAnimators) {
        auto* menu = e.CreateObject("Menu")->AddComponent<MenuScreenManager>();
        auto* selector = e.CreateObject("Selector");
        auto* credits = e.CreateObject("Credits");
        // Without animators both fields stay null, while the objects and pages still exist; that
        // lets a test check that the pages are left alone.
        if (withAnimators) {
            menu->chapterSelectorAnimator = selector->AddComponent<Animator>();
            menu->chapterSelectorAnimator->controller = PanelController();
            menu->creditsPanelAnimator = credits->AddComponent<Animator>();
            menu->creditsPanelAnimator->controller = PanelController();
        }
        // The pages are children of the credits object, which is why Pages looks them up as
        // "Credits/Page1" and "Credits/Page2".
        menu->creditsPage1 = e.CreateObject("Page1", credits);
        menu->creditsPage2 = e.CreateObject("Page2", credits);
        menu->quennetSocialPanel = e.CreateObject("QuennetPanel");
        menu->teskSocialPanel = e.CreateObject("TeskPanel");
    }
    MenuScreenManager& Menu() { return Get<MenuScreenManager>("Menu"); }
    std::pair<bool, bool> Pages() { return {Active("Credits/Page1"), Active("Credits/Page2")}; }
};

TEST(MainMenuTest, SocialPanelsStartHiddenAndToggleIndependently) {
    MainMenu m;
    auto panels = [&] { return std::make_pair(m.Active("QuennetPanel"), m.Active("TeskPanel")); };
    EXPECT_EQ(panels(), std::make_pair(false, false));
    struct Step {
        const char* operation;
        std::pair<bool, bool> after;
    };
    // The order brings each panel through on and off while the other is in a different state or
    // stays put: a toggle that touched both would fail at the first step.
    for (const Step& s : {Step{"ToggleQuennetSocialPanel", {true, false}},
                          Step{"ToggleTeskSocialPanel", {true, true}},
                          Step{"ToggleQuennetSocialPanel", {false, true}},
                          Step{"ToggleTeskSocialPanel", {false, false}}}) {
        m.Call(m.Menu(), s.operation);
        EXPECT_EQ(panels(), s.after) << s.operation;
    }
    // A panel the menu leaves out: the line names the menu, its object and what is missing.
    m.Menu().teskSocialPanel = nullptr;
    m.Call(m.Menu(), "ToggleTeskSocialPanel");
    EXPECT_EQ(m.Lines("error"),
              (std::vector<std::string>{"VEL.UI.MenuScreenManager on 'Menu': ToggleTeskSocialPanel "
                                        "needs 'teskSocialPanel', which this menu leaves out"}));
}

TEST(MainMenuTest, EachLinkOpensItsAddressThroughTheSafeOpener) {
    MainMenu m;
    MenuScreenManager& menu = m.Menu();
    // Pairs each operation's registered name with a pointer to the field that holds its address,
    // so one loop can set the field and call the operation. A new link needs a line here to be
    // covered.
    const std::vector<std::pair<const char*, std::string MenuScreenManager::*>> links = {
        {"OpenPrivacyPolicy", &MenuScreenManager::privaypolicyURL},
        {"OpenQuennetSocial", &MenuScreenManager::quennetURL},
        {"OpenQuennetSocialFacebook", &MenuScreenManager::quennetFacebookURL},
        {"OpenQuennetSocialTwitter", &MenuScreenManager::quennetTwitterURL},
        {"OpenQuennetSocialInstagram", &MenuScreenManager::quennetInstagramURL},
        {"OpenQuennetSocialLinkedin", &MenuScreenManager::quennetLinkedinURL},
        {"OpenTeskSocial", &MenuScreenManager::teskURL},
        {"OpenTeskSocialFacebook", &MenuScreenManager::teskFacebookURL},
        {"OpenTeskSocialTwitter", &MenuScreenManager::teskTwitterURL},
        {"OpenTeskSocialInstagram", &MenuScreenManager::teskInstagramURL},
        {"OpenTeskSocialYoutube", &MenuScreenManager::teskYoutubeURL},
    };
    // Unset, every address is empty: traced, refused with an error line, nothing opened.
    for (const auto& [operation, field] : links) {
        EXPECT_EQ(menu.*field, "") << operation;
        m.Call(menu, operation);
    }
    // One empty line per link, eleven in total, so no operation returns early on an unset address.
    EXPECT_EQ(m.Lines("url"), std::vector<std::string>(links.size(), ""));
    EXPECT_EQ(m.Lines("error").size(), links.size());
    EXPECT_TRUE(m.opened.empty());

    // Drops the lines of the first round, so the comparisons below start from nothing. The opened
    // list needs no reset, as it was just found empty.
    m.e.trace().ClearLines();
    std::vector<std::string> expected;
    for (const auto& [operation, field] : links) {
        // The operation's name becomes part of the address, which makes the addresses differ. Two
        // operations with their fields swapped would open each other's address and break the
        // comparison.
        menu.*field = std::string("https://example.org/") + operation;
        expected.push_back(menu.*field);
        m.Call(menu, operation);
    }
    // OpenURL takes its address as an argument instead of from a field, yet ends at the same
    // opener.
    m.Call(menu, "OpenURL", Value{std::string("mailto:team@example.org")});
    expected.push_back("mailto:team@example.org");
    EXPECT_EQ(m.Lines("url"), expected);
    EXPECT_EQ(m.opened, expected);
    EXPECT_TRUE(m.Lines("error").empty());

    // Anything but http, https and mailto is traced and refused.
    m.Call(menu, "OpenURL", Value{std::string("javascript:alert(1)")});
    EXPECT_EQ(m.Lines("url").back(), "javascript:alert(1)");
    // The number of opened addresses is still twelve, the eleven links and the mailto address,
    // although the trace has grown by one line.
    EXPECT_EQ(m.opened.size(), expected.size());
    EXPECT_EQ(m.Lines("error").size(), 1u);
}

TEST(MainMenuTest, ChapterSelectorShowsAndHides) {
    MainMenu m;
    m.Call(m.Menu(), "ChapterSelectorToggle", Value{true});
    m.Call(m.Menu(), "ChapterSelectorToggle", Value{false});
    // Both triggers are traced at the time of the call, before a frame has run. The animator
    // itself changes state in the step that follows, with both triggers already set.
    EXPECT_EQ(m.Lines("anim"), (std::vector<std::string>{"Selector Show", "Selector Close"}));
    m.driver.Step();
    EXPECT_EQ(m.Get<Animator>("Selector").CurrentStateName(), "Hidden");  // the last one wins
}

TEST(MainMenuTest, CreditsOpenOnTheFirstPage) {
    MainMenu m;
    // Page 2 is chosen first, so that finding page 1 after the panel opens proves a reset and not
    // just the starting state.
    m.Call(m.Menu(), "OpenCreditsPage2");
    EXPECT_EQ(m.Pages(), std::make_pair(false, true));
    m.Call(m.Menu(), "CreditsPanelToggle", Value{true});
    EXPECT_EQ(m.Pages(), std::make_pair(true, false));
    m.Call(m.Menu(), "OpenCreditsPage2");
    m.Call(m.Menu(), "CreditsPanelToggle", Value{false});  // closing leaves the pages
    EXPECT_EQ(m.Pages(), std::make_pair(false, true));
    m.Call(m.Menu(), "OpenCreditsPage1");
    EXPECT_EQ(m.Pages(), std::make_pair(true, false));
    EXPECT_EQ(m.Lines("anim"), (std::vector<std::string>{"Credits Show", "Credits Close"}));
}

TEST(MainMenuTest, UnsetAnimatorsWriteTheirErrorAndChangeNothing) {
    MainMenu m(false);
    // Moves the pages away from the first one beforehand. If the toggle reset them before noticing
    // the unset animator, Pages would give (true, false) at the end.
    m.Call(m.Menu(), "OpenCreditsPage2");
    m.Call(m.Menu(), "ChapterSelectorToggle", Value{false});
    m.Call(m.Menu(), "CreditsPanelToggle", Value{true});
    EXPECT_EQ(m.Lines("error"),
              (std::vector<std::string>{
                  "MenuScreenManager -> Chapter Selector Animator not assigned ! Please check.",
                  "MenuScreenManager -> Credits Panel Animator not assigned ! Please check."}));
    EXPECT_EQ(m.Pages(), std::make_pair(false, true));
    EXPECT_TRUE(m.Lines("anim").empty());
}

TEST(MainMenuTest, OpenChapterLoadsItBehindTheLoadingScreen) {
    MainMenu m;
    // Chapters are numbered from 1 here, so with two in the catalogue 0 and 3 are the nearest
    // numbers out of range. Both are ignored without a trigger or a load.
    for (const int outside : {0, 3}) m.Call(m.Menu(), "OpenChapter", Value{outside});
    EXPECT_TRUE(m.Flow().empty());
    m.Call(m.Menu(), "OpenChapter", Value{2});
    // The manager counts from 0: chapter 2 becomes index 1, which is the scene "Chapter-2".
    EXPECT_EQ(VEL::Managers::ComicManager::reference->CurrentChapterIndex(), 1);
    m.driver.RunFor(1);
    EXPECT_EQ(m.Flow(), (std::vector<std::string>{"anim Loader Show", "scene load Chapter-2",
                                                  "anim Loader Close", "scene show Chapter-2"}));
}

}  // namespace
