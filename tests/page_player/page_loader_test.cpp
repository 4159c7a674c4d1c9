/*
 * Tests how page numbers and buttons turn into scene loads, from the menu and splash screens
 * through the book of pages to the loader. Book builds the two long-lived managers in a first
 * scene, and the tests reach them through their static references. A request makes the loader busy
 * at once, but the scene changes only as frames run, so a test calls a method, checks the
 * immediate state, calls Settle and then reads the trace. Requests made while a load is running
 * are dropped.
 */
#include <gtest/gtest.h>

#include "PageScenes.h"
#include "page_player/MainMenuSceneManager.h"
#include "page_player/SplashSceneManager.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"

using namespace PageTest;

namespace {

// Boot holds the loader (one fill) and the book of two automatically named pages; the page
// scenes and the menu are empty but "2-MainMenu", which brings its own copies of both.
struct Book : Rig {
    explicit Book(int fills = 1) {
        Show("Boot", [fills](Engine& en) {
            BuildManagers(en, {"x", "y"}, fills);
            // The flag is set after the managers are built, so OnValidate is called by hand to
            // rewrite "x" and "y" as ComicsPage-1 and ComicsPage-2.
            en.FindByPath("Book")->GetComponent<ComicBookManager>()->autoConfigNames = true;
            en.FindByPath("Book")->GetComponent<ComicBookManager>()->OnValidate();
        });
        for (const char* name : {"ComicsPage-1", "ComicsPage-2", "Other"})
            e.catalogue().Add(name, [](Engine&) {});
        // The copies differ from Boot's managers, with one page named "Copy" and three fills, so a
        // copy that took over would show in the page count.
        e.catalogue().Add("2-MainMenu", [](Engine& en) { BuildManagers(en, {"Copy"}, 3); });
        driver.Step();
        // Drops Boot's own lines, so Flow and Lines hold just what a test causes.
        e.trace().ClearLines();
    }
    ComicBookManager& Pages() { return *ComicBookManager::reference; }
    PreloadManager& Loader() { return *PreloadManager::reference; }
    // A load needs several frames; 1.5 s is enough for the scenes used here, as the tests find the
    // show line after it.
    void Settle() { driver.RunFor(1.5); }
    // Scene lines and the loader's triggers, in order.
    List Flow() {
        List out;
        for (const auto& l : e.trace().Lines())
            if (l.kind == "scene" || l.kind == "anim") out.push_back(l.kind + " " + l.text);
        return out;
    }
    // Fill objects are numbered from 1, so the default Book has just Fill1.
    float Fill(int i) { return Get<Image>("Loader/Fill" + std::to_string(i)).fillAmount; }
};

// A full load hides the loading screen before the new scene is shown; the order of these four
// lines is part of what is tested.
List Loaded(const std::string& scene) {
    return {"anim Loader Show", "scene load " + scene, "anim Loader Hide", "scene show " + scene};
}

TEST(ComicBookManagerTest, OpenPageMapsNumbersToPageScenes) {
    struct Case {
        int page;
        int index;  // -1: nothing happens
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{0, -1}, Case{3, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.page);
        // A new book for each case, so that each starts from page index -1 with an idle loader.
        Book b;
        EXPECT_EQ(b.Pages().pageNames, (List{"ComicsPage-1", "ComicsPage-2"}));
        EXPECT_EQ(b.Pages().MaxBookPages(), 2);
        b.Pages().OpenPage(c.page);
        EXPECT_EQ(b.Pages().CurrentPageIndex(), c.index);
        EXPECT_EQ(b.Loader().IsLoadingInProgress(), c.index >= 0);
        // A number outside the book writes one error line naming it and the range.
        const auto errors = b.e.trace().Texts("error");
        if (c.index < 0) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("OpenPage(" + std::to_string(c.page) +
                                     ") is outside the pages 1 to 2; nothing opens"),
                      std::string::npos)
                << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
        b.Settle();
        EXPECT_EQ(b.Flow(), c.index < 0 ? List{} : Loaded("ComicsPage-" + std::to_string(c.page)));
    }
}

TEST(ComicBookManagerTest, NextAndPreviousStayInsideTheBook) {
    Book b;
    auto info = [&] {
        // Both start as true, so a false result must have been written by the call.
        bool prev = true, next = true;
        b.Pages().GetPageControlInfo(prev, next);
        return std::make_pair(prev, next);
    };
    EXPECT_EQ(info(), std::make_pair(false, true));
    b.Pages().OpenPrevPage();  // before any page: nothing
    EXPECT_EQ(b.Pages().CurrentPageIndex(), -1);
    b.Pages().OpenNextPage();  // before any page: the first
    b.Settle();
    EXPECT_EQ(b.Lines("scene").back(), "show ComicsPage-1");
    EXPECT_EQ(info(), std::make_pair(false, true));
    b.Pages().OpenPrevPage();  // at the first: nothing
    EXPECT_FALSE(b.Loader().IsLoadingInProgress());
    b.Pages().OpenNextPage();
    b.Settle();
    EXPECT_EQ(b.Lines("scene").back(), "show ComicsPage-2");
    EXPECT_EQ(info(), std::make_pair(true, false));
    b.Pages().OpenNextPage();  // at the last: nothing
    EXPECT_FALSE(b.Loader().IsLoadingInProgress());
    b.Pages().OpenPrevPage();
    b.Settle();
    EXPECT_EQ(b.Lines("scene").back(), "show ComicsPage-1");
    EXPECT_EQ(b.Pages().CurrentPageIndex(), 0);
}

TEST(ComicBookManagerTest, ARequestTheLoaderDropsStillMovesThePageIndex) {
    Book b;
    b.Pages().OpenPage(1);
    b.Pages().OpenNextPage();
    // The index is not rolled back: it names the second page while ComicsPage-1 is the scene that
    // gets shown.
    EXPECT_EQ(b.Pages().CurrentPageIndex(), 1);
    b.Settle();
    EXPECT_EQ(b.Lines("scene"), (List{"load ComicsPage-1", "show ComicsPage-1"}));
}

TEST(ComicBookManagerTest, AutomaticPageNames) {
    struct Case {
        bool autoConfig;
        List names, expected;
    };
    const std::vector<Case> cases = {
        {true, {"a", "", "c"}, {"ComicsPage-1", "ComicsPage-2", "ComicsPage-3"}},
        {true, {}, {}},
        {false, {"Intro", "Finale"}, {"Intro", "Finale"}},
    };
    for (const Case& c : cases) {
        // Built without an engine or a scene, as OnValidate needs nothing here but the fields. It
        // keeps the number of names and replaces even an empty one.
        ComicBookManager book;
        book.autoConfigNames = c.autoConfig;
        book.pageNames = c.names;
        book.OnValidate();
        EXPECT_EQ(book.pageNames, c.expected);
    }
}

TEST(PreloadManagerTest, TheLongLivedManagersSurviveAndLaterCopiesRemoveThemselves) {
    Book b(2);
    ComicBookManager* book = &b.Pages();
    PreloadManager* loader = &b.Loader();
    EXPECT_EQ(b.Fill(1), 0);  // emptied at set-up
    EXPECT_EQ(b.Fill(2), 0);
    b.Loader().ChangeScene("2-MainMenu");
    b.Settle();
    EXPECT_EQ(&b.Pages(), book);
    EXPECT_EQ(&b.Loader(), loader);
    EXPECT_EQ(b.Pages().pageNames.size(), 2u);
    // The two roots are the book and the loader of Boot. The menu scene's copies must be gone, not
    // merely idle, so its own root list is empty.
    EXPECT_EQ(b.e.KeepAliveScene().roots.size(), 2u);
    EXPECT_EQ(b.e.ActiveScene()->roots.size(), 0u);
}

TEST(PreloadManagerTest, OnlyTheFirstRequestOfAFrameLoads) {
    Book b;
    // The loader is busy from the first call on, before a frame has run, which is why neither kind
    // of later request gets through.
    b.Loader().ChangeScene("ComicsPage-2");
    b.Loader().ChangeScene("Other");
    b.Loader().ChangeSceneDiscrete("Other");
    b.Settle();
    EXPECT_EQ(b.Flow(), Loaded("ComicsPage-2"));
    EXPECT_FALSE(b.Loader().IsLoadingInProgress());
}

TEST(PreloadManagerTest, ADiscreteLoadLeavesTheLoadingScreenAloneButDrivesTheFills) {
    Book b(2);
    b.Loader().ChangeSceneDiscrete("Other");
    EXPECT_TRUE(b.Loader().IsLoadingInProgress());
    b.Settle();
    EXPECT_EQ(b.Flow(), (List{"scene load Other", "scene show Other"}));
    EXPECT_EQ(b.Fill(1), 1.0f);
    EXPECT_EQ(b.Fill(2), 1.0f);
}

TEST(PreloadManagerTest, ShownProgressCreepsFromTheEnginesProgressToFull) {
    Book b;
    b.Loader().ChangeScene("Other");
    std::vector<std::pair<double, float>> seen;  // (time, fill) per frame until the show
    // The first scene line is the load and the second the show. The limit of 200 frames ends the
    // loop if the show never comes.
    while (b.Lines("scene").size() < 2 && seen.size() < 200) {
        b.driver.Step();
        seen.emplace_back(b.e.time(), b.Fill(1));
    }
    ASSERT_EQ(b.Lines("scene").back(), "show Other");
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].second, seen[i - 1].second);
    EXPECT_EQ(seen.back().second, 1.0f);
    // The engine holds at 0.9: the fill shows it, then creeps at half a unit per second.
    double reached = -1;
    for (const auto& [t, fill] : seen)
        if (fill >= 0.9f && reached < 0) reached = t;
    ASSERT_GE(reached, 0);
    // From 0.9 to 1.0 at 0.5 per second takes 0.1 / 0.5 = 0.2 s; the tolerance allows for whole
    // frames of 1/60 s at both ends.
    EXPECT_NEAR(seen.back().first - reached, 0.2, 0.04);
}

TEST(PreloadManagerTest, ScenesByIndexAndUnknownScenes) {
    Book b;
    b.Loader().ChangeScene("Nowhere");
    // The failed request must leave the loader idle, or the requests below would be dropped as
    // made during a load.
    EXPECT_FALSE(b.Loader().IsLoadingInProgress());
    EXPECT_EQ(b.Lines("error").size(), 1u);
    EXPECT_NE(b.Lines("error")[0].find("Nowhere"), std::string::npos);
    EXPECT_TRUE(b.Flow().empty());

    b.Loader().ChangeScene(0);  // the scene now shown: a reload
    b.Settle();
    EXPECT_EQ(b.Flow(), Loaded("Boot"));
    b.e.trace().ClearLines();
    b.Loader().ChangeSceneDiscrete(0);
    b.Settle();
    EXPECT_EQ(b.Flow(), (List{"scene load Boot", "scene show Boot"}));
    b.e.trace().ClearLines();
    b.Loader().ChangeScene(5);  // no scene there: the engine's error line only
    EXPECT_EQ(b.Lines("error").size(), 1u);
    EXPECT_FALSE(b.Loader().IsLoadingInProgress());
}

TEST(SplashSceneManagerTest, ShowsTheVersionAndLoadsTheMenuAfterItsWait) {
    Book b;
    b.e.app().SetVersion("1.4.2");
    b.e.catalogue().Add("Splash", [](Engine& en) {
        auto* splash = en.CreateObject("Splash")->AddComponent<SplashSceneManager>();
        splash->versionText = en.CreateObject("Version")->AddComponent<Text>();
    });
    b.Loader().ChangeSceneDiscrete("Splash");
    while (b.Lines("scene").size() < 2) b.driver.Step();
    b.driver.Step();  // the splash starts in the first frame after it was shown
    const double started = b.e.time();
    EXPECT_EQ(b.Get<Text>("Version").text, "Version 1.4.2");
    b.e.trace().ClearLines();
    // The target lies midway between two frames, so rounding cannot decide which frame the run
    // stops on. It stops at started + 4 - 1/60, and the next step lands on started + 4.
    b.driver.RunUntil(started + 4 - 1.5 / 60);
    EXPECT_TRUE(b.Flow().empty());
    b.driver.Step();
    EXPECT_NEAR(b.e.time(), started + 4, 1e-6);
    EXPECT_EQ(b.Flow(), (List{"anim Loader Show", "scene load 2-MainMenu"}));
    b.Settle();
    EXPECT_EQ(b.Lines("scene").back(), "show 2-MainMenu");
}

TEST(MainMenuSceneManagerTest, OpensPagesAndDrivesItsPanels) {
    Book b;
    b.e.catalogue().Add("Menu", [](Engine& en) {
        auto* menu = en.CreateObject("Menu")->AddComponent<MainMenuSceneManager>();
        for (const char* name : {"Pages", "Settings"}) {
            auto* anim = en.CreateObject(name)->AddComponent<Animator>();
            anim->controller = ScreenController();
            (std::string(name) == "Pages" ? menu->pagesPanelAnimator
                                          : menu->settingsPanelAnimator) = anim;
        }
    });
    b.Loader().ChangeSceneDiscrete("Menu");
    b.Settle();
    // Valid until the next scene load: the play button replaces the menu scene, so the later calls
    // fetch the component again.
    auto& menu = b.Get<MainMenuSceneManager>("Menu");
    b.e.trace().ClearLines();
    menu.PagesButtonPress();
    menu.SettingsButtonPress();
    menu.SettingsCloseButtonPress();
    menu.PagesCloseButtonPress();
    EXPECT_EQ(b.Triggers(), (List{"Pages Show", "Settings Show", "Settings Close", "Pages Close"}));
    b.driver.Step();
    EXPECT_TRUE(b.Anim("Pages").IsInState("Hidden"));

    menu.PlayButtonPress();  // the defaults open page 1
    EXPECT_EQ(b.Pages().CurrentPageIndex(), 0);
    b.Settle();
    EXPECT_EQ(b.Lines("scene"), (List{"load ComicsPage-1", "show ComicsPage-1"}));
    b.Loader().ChangeSceneDiscrete("Menu");
    b.Settle();
    b.Get<MainMenuSceneManager>("Menu").SelectPage(2);
    EXPECT_EQ(b.Pages().CurrentPageIndex(), 1);
    b.Get<MainMenuSceneManager>("Menu").SelectPage(9);  // outside the book
    // A page outside the book leaves the index where SelectPage(2) put it.
    EXPECT_EQ(b.Pages().CurrentPageIndex(), 1);
}

}  // namespace
