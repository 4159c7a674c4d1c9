/*
 * Plays scene changes through ComicManager and SceneChanger and checks which scenes load, in what
 * order, and what the loading screen shows meanwhile. ComicManager turns chapter numbers and next
 * or previous steps into scene names and keeps the chapter index; SceneChanger carries out the
 * load, fills the progress bars and sends the loader's triggers. Both are reached through static
 * references and stay alive across loads. A request made while another is running is dropped, so
 * tests call Settle() between requests.
 */
#include <gtest/gtest.h>

#include "PlayerScenes.h"

using namespace PlayerTest;

namespace {

// Boot holds the managers (two chapters); the other scenes are empty but "Menu", which
// brings its own copies of the managers.
struct Story : Rig {
    // Clearing the trace after the first frame drops what Boot's own load wrote, so a test sees
    // just the lines it causes. "Menu" names a different chapter and has one bar, which makes it
    // visible if its managers ever took over.
    explicit Story(int bars = 2, std::vector<std::string> chapters = {"Chapter-1", "Chapter-2"}) {
        e.catalogue().Add("Boot",
                          [bars, chapters](Engine& en) { BuildManagers(en, chapters, bars); });
        for (const char* name : {"Chapter-1", "Chapter-2", "Title", "End"})
            e.catalogue().Add(name, [](Engine&) {});
        e.catalogue().Add("Menu", [](Engine& en) { BuildManagers(en, {"Other-1"}, 1); });
        e.LoadSceneNow("Boot");
        driver.Step();
        e.trace().ClearLines();
    }
    ComicManager& Manager() { return *ComicManager::reference; }
    SceneChanger& Changer() { return *SceneChanger::reference; }
    // 1.5 s has to cover a whole load, including the slow fill of the bars at the end.
    void Settle() { driver.RunFor(1.5); }
    // Scene lines and the loader's triggers, in order.
    std::vector<std::string> Flow() {
        std::vector<std::string> out;
        for (const auto& l : e.trace().Lines())
            if (l.kind == "scene" || l.kind == "anim") out.push_back(l.kind + " " + l.text);
        return out;
    }
};

TEST(ComicManagerTest, OpenChapterMapsNumbersToScenesAndReportsOthers) {
    struct Case {
        int chapter;
        int index;  // -1: nothing happens
        const char* scene;
    };
    // Chapters count from 1 and the index from 0, so chapter 2 gives index 1. With two chapters, 3
    // is just past the end and 0 just before the start; both leave the index at its initial -1.
    for (const Case c : {Case{1, 0, "Chapter-1"}, Case{2, 1, "Chapter-2"}, Case{3, -1, ""},
                         Case{0, -1, ""}, Case{-4, -1, ""}}) {
        SCOPED_TRACE(c.chapter);
        Story s;
        s.Manager().OpenChapter(c.chapter, false);
        EXPECT_EQ(s.Manager().CurrentChapterIndex(), c.index);
        if (c.index < 0) {
            EXPECT_TRUE(s.Flow().empty());
            EXPECT_FALSE(s.Changer().IsLoadingInProgress());
            // One error line names the operation, the value and the valid range.
            const auto errors = s.e.trace().Texts("error");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("OpenChapter(" + std::to_string(c.chapter) +
                                     ") is outside the chapters 1 to 2; nothing opens"),
                      std::string::npos)
                << errors[0];
            continue;
        }
        s.Settle();
        const std::string scene = c.scene;
        // The load begins behind the raised loading screen, and the close trigger goes out before
        // the new scene is shown.
        EXPECT_EQ(s.Flow(), (std::vector<std::string>{"anim Loader Show", "scene load " + scene,
                                                      "anim Loader Close", "scene show " + scene}));
        EXPECT_FALSE(s.Changer().IsLoadingInProgress());
    }
}

TEST(ComicManagerTest, NextAndPreviousStayInsideTheBook) {
    Story s;
    s.Manager().OpenPrevChapter(false);  // before any chapter: nothing
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), -1);
    EXPECT_TRUE(s.Flow().empty());

    // Next adds one to the index, so from -1 it lands on 0 and the first chapter needs no special
    // case.
    s.Manager().OpenNextChapter(false);  // before any chapter: the first
    s.Settle();
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 0);
    EXPECT_EQ(s.Lines("scene").back(), "show Chapter-1");

    s.Manager().OpenPrevChapter(false);  // at the first: nothing
    // A request that is accepted sets this flag at once, so finding it clear straight after the
    // call proves that no load was started.
    EXPECT_FALSE(s.Changer().IsLoadingInProgress());

    s.Manager().OpenNextChapter(true);
    s.Settle();
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 1);
    EXPECT_EQ(s.Lines("scene").back(), "show Chapter-2");

    s.Manager().OpenNextChapter(false);  // at the last: nothing
    EXPECT_FALSE(s.Changer().IsLoadingInProgress());
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 1);

    s.Manager().OpenPrevChapter(false);
    s.Settle();
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 0);
    EXPECT_EQ(s.Lines("scene").back(), "show Chapter-1");

    // Title and menu leave the chapter index alone.
    s.Manager().OpenTitleScreen(true);
    s.Settle();
    EXPECT_EQ(s.Lines("scene").back(), "show Title");
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 0);
}

TEST(ComicManagerTest, ChapterControlInfo) {
    auto info = [](Story& s) {
        // Both start as true so that a false in the result must have been written by the call.
        bool prev = true, next = true;
        s.Manager().GetChapterControlInfo(prev, next);
        return std::make_pair(prev, next);
    };
    {
        Story s;
        EXPECT_EQ(info(s), std::make_pair(false, true));
        // The index is recorded when the request is made, so the answer is already right before
        // the load finishes. At index 0 of two chapters there is no previous one; at index 1 there
        // is no next.
        s.Manager().OpenChapter(1, true);
        EXPECT_EQ(info(s), std::make_pair(false, true));
        s.Settle();
        s.Manager().OpenChapter(2, true);
        EXPECT_EQ(info(s), std::make_pair(true, false));
    }
    // With no chapters even the step from -1 to 0 leads outside the list, so next is off as well.
    Story none(2, {});
    EXPECT_EQ(info(none), std::make_pair(false, false));
}

TEST(ComicManagerTest, AutomaticChapterNames) {
    struct Case {
        bool autoConfig;
        std::string base;
        std::vector<std::string> names, expected;
    };
    const std::vector<Case> cases = {
        {true,
         "Chapter",
         {"a", "b", "c", "d", "e"},
         {"Chapter-1", "Chapter-2", "Chapter-3", "Chapter-4", "Chapter-5"}},
        {true, "Part", {"x", ""}, {"Part-1", "Part-2"}},
        {true, "Chapter", {}, {}},
        {false, "Chapter", {"Intro", "Finale"}, {"Intro", "Finale"}},
    };
    for (const Case& c : cases) {
        ComicManager m;
        m.autoConfigNames = c.autoConfig;
        m.baseChapterName = c.base;
        m.chapterNames = c.names;
        // Validation keeps the length of the list and replaces the entries, numbering from 1:
        // {"x", ""} with base "Part" becomes Part-1 and Part-2. With autoConfigNames off the
        // author's names are left as they are.
        m.OnValidate();
        EXPECT_EQ(m.chapterNames, c.expected);
    }
}

TEST(SceneChangerTest, DiscreteLoadSetsNoTriggersButDrivesTheBars) {
    Story s;
    // The second argument asks for a load without the loading screen. It suppresses the triggers
    // only; the bars still run to full, and can be looked up afterwards because the loader
    // outlives the scene change.
    s.Changer().ChangeScene("Menu", true);
    EXPECT_TRUE(s.Changer().IsLoadingInProgress());
    s.Settle();
    EXPECT_EQ(s.Lines("anim"), std::vector<std::string>{});
    EXPECT_EQ(s.Lines("scene"), (std::vector<std::string>{"load Menu", "show Menu"}));
    for (const char* bar : {"Loader/Bar1", "Loader/Bar2"})
        EXPECT_EQ(s.Find(bar).GetComponent<Image>()->fillAmount, 1.0f);
}

TEST(SceneChangerTest, BarsStartEmptyAndOnlyTheFirstRequestOfAFrameLoads) {
    Story s;
    EXPECT_EQ(s.Find("Loader/Bar1").GetComponent<Image>()->fillAmount, 0.0f);
    s.Changer().ChangeScene("Menu", false);
    s.Changer().ChangeScene("Title", true);
    // The manager stores index 1 before the changer turns the request down, so the index can name
    // a chapter that was never loaded. The surviving request also decides about the screen: the
    // triggers appear although the second one asked for none.
    s.Manager().OpenChapter(2, false);  // dropped, but the index is recorded
    EXPECT_EQ(s.Manager().CurrentChapterIndex(), 1);
    s.Settle();
    EXPECT_EQ(s.Lines("scene"), (std::vector<std::string>{"load Menu", "show Menu"}));
    EXPECT_EQ(s.Lines("anim"), (std::vector<std::string>{"Loader Show", "Loader Close"}));
}

TEST(SceneChangerTest, ProgressJumpingToNineTenthsCreepsToFullBeforeTheSceneShows) {
    // With four bars a pass takes four frames; the engine's load is at 0.9 by the second.
    Story s(4);
    Image& bar1 = *s.Find("Loader/Bar1").GetComponent<Image>();
    Image& bar4 = *s.Find("Loader/Bar4").GetComponent<Image>();
    s.Changer().ChangeScene("Title", false);
    std::vector<float> shown{bar1.fillAmount};
    double firstFull = -1, showTime = -1;
    // The limit of 5 s ends the loop if the scene never shows; showTime then stays at -1 and the
    // final comparison fails instead of the test hanging.
    while (showTime < 0 && s.e.time() < 5) {
        s.driver.Step();
        // Only changes are kept, because bar1 is written once per pass and holds its value for the
        // other three frames. That lets the checks below ask for a strict rise.
        if (bar1.fillAmount != shown.back()) shown.push_back(bar1.fillAmount);
        // The time at which the first bar reaches 0.9 is where the slow part starts. From there
        // each pass adds 0.5 / 60 = 1/120, so the missing 0.1 takes 12 passes of four frames, 48
        // frames or 0.8 s.
        if (firstFull < 0 && bar1.fillAmount == 0.9f) firstFull = s.e.time();
        if (!s.Lines("scene").empty() && s.Lines("scene").back() == "show Title") {
            showTime = s.e.time();
            // The last bar is written last in a pass, so the scene may show only once that one is
            // full too.
            EXPECT_EQ(bar4.fillAmount, 1.0f);
        }
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], 0.0f);
    EXPECT_EQ(shown[1], 0.9f);
    for (size_t i = 2; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    EXPECT_EQ(shown.back(), 1.0f);
    // The pass at 0.9, then 0.1 at half a unit per second of one frame's time per pass of
    // four frames: about 4 x 0.2 s more.
    EXPECT_NEAR(showTime - firstFull, 4 / 60.0 + 0.8, 0.07);
    EXPECT_FALSE(s.Changer().IsLoadingInProgress());
}

TEST(SceneChangerTest, UnknownSceneWritesAnErrorAndChangesNothing) {
    Story s;
    s.Changer().ChangeScene("Nowhere", false);
    // The name is refused before the loading flag is set or a trigger is sent. If the flag stayed
    // set, every later request would be dropped.
    ASSERT_EQ(s.Lines("error").size(), 1u);
    EXPECT_NE(s.Lines("error")[0].find("Nowhere"), std::string::npos);
    EXPECT_FALSE(s.Changer().IsLoadingInProgress());
    s.Settle();
    EXPECT_TRUE(s.Flow().empty());
    // The changer is still idle: the next request goes through.
    s.Changer().ChangeScene("End", true);
    s.Settle();
    EXPECT_EQ(s.Lines("scene").back(), "show End");
}

TEST(SceneChangerTest, WithoutAnAnimatorOrWithAnEmptyBarSlotTheLoadStillRuns) {
    Rig r;
    r.e.catalogue().Add("Boot", [](Engine& en) {
        auto* changer = en.CreateObject("Loader")->AddComponent<SceneChanger>();
        // The resized list holds one null entry, which the filling of the bars has to skip, and
        // the object has no Animator to receive triggers.
        changer->progressBars.resize(1);  // a slot left empty
    });
    r.e.catalogue().Add("Menu", [](Engine&) {});
    r.e.LoadSceneNow("Boot");
    r.driver.Step();
    SceneChanger::reference->ChangeScene("Menu", false);
    r.driver.RunFor(1.5);
    EXPECT_EQ(r.Lines("scene").back(), "show Menu");
    EXPECT_FALSE(SceneChanger::reference->IsLoadingInProgress());
    EXPECT_EQ(r.Lines("error"), std::vector<std::string>{});
}

TEST(SceneChangerTest, ManagersLiveAcrossLoadsAndLaterCopiesRemoveThemselves) {
    Story s;
    // The addresses are remembered because a replaced manager could look the same by its fields
    // alone.
    const ComicManager* manager = &s.Manager();
    const SceneChanger* changer = &s.Changer();
    s.Changer().ChangeScene("Menu", false);  // brings its own managers
    s.Settle();
    EXPECT_EQ(&s.Manager(), manager);
    EXPECT_EQ(&s.Changer(), changer);
    EXPECT_EQ(s.Manager().chapterNames, (std::vector<std::string>{"Chapter-1", "Chapter-2"}));
    EXPECT_EQ(s.Find("Managers").GetComponent<ComicManager>(), manager);
    EXPECT_EQ(s.Find("Managers").OwnerScene(), &s.e.KeepAliveScene());
    size_t managers = 0;
    // A later copy has to take its whole object with it. A "Managers" root left in the active
    // scene would mean that only the component was removed.
    for (auto& root : s.e.ActiveScene()->roots) managers += root->Name() == "Managers";
    EXPECT_EQ(managers, 0u);
    EXPECT_EQ(s.Lines("error"), std::vector<std::string>{});
}

TEST(SceneChangerTest, SceneDataCallsAndTheLoadedSceneIndex) {
    Story s;
    const TypeInfo* manager = s.e.registry().Find("VEL.Managers.ComicManager");
    const TypeInfo* changer = s.e.registry().Find("VEL.Utility.SceneChanger");
    ASSERT_TRUE(manager && changer);
    // Operations are looked up by name and argument kind, the way scene data calls them. The kind
    // matters for ChangeScene, which takes either an index or a name.
    manager->Call(s.Manager(), *manager->FindOperation("OpenChapter", ArgKind::Int), Value{2});
    s.Settle();
    EXPECT_EQ(s.Lines("scene").back(), "show Chapter-2");
    EXPECT_EQ(s.Lines("anim").back(), "Loader Close");  // scene data loads with the screen

    // Index 0 names the one loaded scene: a reload.
    changer->Call(s.Changer(), *changer->FindOperation("ChangeScene", ArgKind::Int), Value{0});
    s.Settle();
    EXPECT_EQ(s.Count("scene", "load Chapter-2"), 2u);
    // An index past the loaded scenes loads nothing and says so.
    s.e.trace().ClearLines();
    changer->Call(s.Changer(), *changer->FindOperation("ChangeScene", ArgKind::Int), Value{3});
    s.Settle();
    EXPECT_TRUE(s.Lines("scene").empty());
    const auto errors = s.e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ChangeScene(3) is outside the loaded scenes 0 to 0; nothing loads"),
              std::string::npos)
        << errors[0];

    changer->Call(s.Changer(), *changer->FindOperation("ChangeScene", ArgKind::String),
                  Value{std::string("End")});
    s.Settle();
    EXPECT_EQ(s.Lines("scene").back(), "show End");
}

}  // namespace
