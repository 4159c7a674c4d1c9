/*
 * Checks how a comic book walks its pages through the scene loader, how a page's director jumps on
 * its timeline, and how small helper components act on both. A BookRig starts in a scene with the
 * loader and the book. A test asks the book for a page, Settle runs frames until the load is over,
 * and the lines it returns from the trace are compared with those that Loaded predicts. Book,
 * loader and director are reached through static references, so a test gets whichever is current
 * after a scene change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CinematicScenes.h"
#include "cinematic/BookInteractionButton.h"
#include "cinematic/ChapterFaderController.h"
#include "cinematic/MainMenuManager.h"
#include "cinematic/TimelineLooper.h"
#include "platform/media/PageCurlBook.h"

using namespace CinematicTest;
using VeltraneCinematic::BookInteractionButton;
using VeltraneCinematic::ChapterFaderController;
using VeltraneCinematic::MainMenuManager;
using VeltraneCinematic::TimelineLooper;

namespace {

// "Boot" holds the loader and a book of `pages`; every page and "MainMenu" is a scene with
// a director. Boot is shown and the trace cleared.
struct BookRig : Rig {
    // Builds on the plain Rig, which has no "Page" scene. The Boot builder captures the pages by
    // value because the catalogue keeps the function after this constructor has returned.
    explicit BookRig(std::vector<std::string> pages) {
        e.catalogue().Add("Boot", [pages](Engine& en) { BuildManagers(en, pages); });
        for (const std::string& page : pages)
            e.catalogue().Add(page, [](Engine& en) { BuildDirector(en); });
        e.catalogue().Add("MainMenu", [](Engine& en) { BuildDirector(en); });
        e.LoadSceneNow("Boot");
        driver.Step();
        e.trace().ClearLines();
    }
    ComicBook& Book() { return *ComicBook::reference; }
    // Runs until the loader is idle again, then returns what happened since the last call:
    // the scene lines, then the loading screen's triggers.
    Lines Settle() {
        // Gives up after 120 frames, two seconds at 60 fps, so a loader that never becomes idle
        // can't hang the test.
        for (int i = 0; i < 120 && PreloadManager::reference->IsLoadingInProgress(); ++i)
            driver.Step();
        // Two frames past the end of the load, so that lines written just after it still count for
        // this step.
        driver.Steps(2);
        Lines out = Texts("scene");
        for (const std::string& t : Texts("anim")) out.push_back(t);
        // This drops lines of every kind, errors too, so a test that wants a step's errors must
        // read them before it calls Settle.
        e.trace().ClearLines();
        return out;
    }
    std::pair<bool, bool> Info() {
        // Both start as true, so a false in the result was really written by the book.
        bool prev = true, next = true;
        Book().GetPageControlInfo(prev, next);
        return {prev, next};
    }
};

const Lines kNothing{};
// A discrete load leaves the loading screen out, so its two triggers are missing from the trace.
Lines Loaded(const std::string& scene, bool discrete) {
    if (discrete) return {"load " + scene, "show " + scene};
    return {"load " + scene, "show " + scene, "Loader Show", "Loader Hide"};
}

TEST(ComicBookTest, WalksThePagesAndReturnsToTheMenuAfterTheLast) {
    BookRig r({"Page-1", "Page-2", "Page-3"});
    EXPECT_EQ(r.Book().MaxBookPages(), 3);
    // The index counts from 0, and -1 means that no page has been opened yet.
    EXPECT_EQ(r.Book().CurrentPageIndex(), -1);
    EXPECT_EQ(r.Info(), std::make_pair(false, true));

    // One call on the book and the state it must leave. The steps share one book, so each starts
    // where the one before ended and their order matters. OpenPage counts pages from 1 while
    // `index` counts from 0: OpenPage(3) gives index 2.
    struct Step {
        const char* what;
        std::function<void(ComicBook&)> act;
        Lines loads;
        int index;
        std::pair<bool, bool> info;
        const char* error = nullptr;  // the one error line that the step writes
    };
    // Going past the end loads the menu but keeps the index at 2. The second try therefore does
    // the same, and "prev" from the menu opens Page-2 with index 1. The menu comes behind the
    // loading screen even when the call asks for a discrete change.
    const Step steps[] = {
        {"prev on a fresh book",
         [](ComicBook& b) { b.OpenPrevPage(false); },
         kNothing,
         -1,
         {false, true}},
        {"next on a fresh book",
         [](ComicBook& b) { b.OpenNextPage(true); },
         Loaded("Page-1", true),
         0,
         {false, true}},
        {"prev on page 1", [](ComicBook& b) { b.OpenPrevPage(true); }, kNothing, 0, {false, true}},
        {"page 0",
         [](ComicBook& b) { b.OpenPage(0, false); },
         kNothing,
         0,
         {false, true},
         "OpenPage(0) is outside the pages 1 to 3; nothing opens"},
        {"page 4",
         [](ComicBook& b) { b.OpenPage(4, false); },
         kNothing,
         0,
         {false, true},
         "OpenPage(4) is outside the pages 1 to 3; nothing opens"},
        {"last page",
         [](ComicBook& b) { b.OpenPage(3, false); },
         Loaded("Page-3", false),
         2,
         {true, false}},
        {"next past the end",
         [](ComicBook& b) { b.OpenNextPage(true); },
         Loaded("MainMenu", false),
         2,
         {true, false}},
        {"and again",
         [](ComicBook& b) { b.OpenNextPage(true); },
         Loaded("MainMenu", false),
         2,
         {true, false}},
        {"prev",
         [](ComicBook& b) { b.OpenPrevPage(false); },
         Loaded("Page-2", false),
         1,
         {true, true}},
        {"first page",
         [](ComicBook& b) { b.OpenPage(1, true); },
         Loaded("Page-1", true),
         0,
         {false, true}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(r.Book());
        // Read before Settle, which clears the trace.
        const Lines errors = r.Texts("error");
        if (s.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(s.error), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(errors, kNothing);
        }
        EXPECT_EQ(r.Settle(), s.loads);
        EXPECT_EQ(r.Book().CurrentPageIndex(), s.index);
        EXPECT_EQ(r.Info(), s.info);
    }
    // The book lived through every load.
    EXPECT_EQ(r.Find("Book").OwnerScene(), &r.e.KeepAliveScene());
    EXPECT_EQ(r.Texts("error"), kNothing);
}

// With no pages, page 1 is already out of range and opens nothing, while "next" counts as going
// past the end. The index stays at -1 throughout.
TEST(ComicBookTest, AnEmptyBookOffersNoPageAndOpensTheMenu) {
    BookRig r({});
    EXPECT_EQ(r.Info(), std::make_pair(false, false));
    r.Book().OpenPage(1, false);
    EXPECT_EQ(r.Settle(), kNothing);
    r.Book().OpenNextPage(true);
    EXPECT_EQ(r.Settle(), Loaded("MainMenu", false));
    EXPECT_EQ(r.Book().CurrentPageIndex(), -1);
}

// No frame runs between the two calls, so the loader is still busy with Page-1 when the second
// request comes. The book has moved on by then: its index is 1, which stands for Page-2, although
// Page-1 is the scene that gets loaded.
TEST(ComicBookTest, TheIndexMovesEvenWhenTheLoaderDropsTheRequest) {
    BookRig r({"Page-1", "Page-2", "Page-3"});
    r.Book().OpenNextPage(false);
    r.Book().OpenNextPage(false);
    EXPECT_EQ(r.Book().CurrentPageIndex(), 1);
    EXPECT_EQ(r.Settle(), Loaded("Page-1", false));
}

TEST(ComicBookTest, ACopyInALaterSceneRemovesItself) {
    BookRig r({"Page-1", "Page-2"});
    ComicBook* first = &r.Book();
    r.e.catalogue().Add("Extra", [](Engine& en) {
        BuildDirector(en);
        // This book has a single page, so the count of 2 checked below can only come from the
        // first book.
        en.CreateObject("Book2")->AddComponent<ComicBook>()->pageNames = {"X"};
    });
    PreloadManager::reference->ChangeScene("Extra");
    r.Settle();
    EXPECT_EQ(&r.Book(), first);
    EXPECT_EQ(r.Book().MaxBookPages(), 2);
    EXPECT_EQ(r.e.FindByPath("Book2"), nullptr);
}

// The rule is called on a bare ComicBook that belongs to no scene. With autoConfigNames on, the
// old names count only by their number: four entries and the stem "Chapter" give Chapter-1 to
// Chapter-4, and an empty list stays empty. With it off, the names are left alone.
TEST(ComicBookTest, TheEditorRuleNamesThePagesFromTheStem) {
    const TypeInfo* type = Registry().Find("VeltraneCinematic.ComicBook");
    ASSERT_TRUE(type && type->validate);
    struct Case {
        bool autoConfig;
        std::string stem;
        Lines names, expected;
    };
    const Case cases[] = {
        {true,
         "Chapter",
         {"a", "b", "c", "d"},
         {"Chapter-1", "Chapter-2", "Chapter-3", "Chapter-4"}},
        {true, "Page", {"", ""}, {"Page-1", "Page-2"}},
        {true, "Chapter", {}, {}},
        {false, "Chapter", {"Intro", "Finale"}, {"Intro", "Finale"}},
    };
    for (const Case& c : cases) {
        ComicBook book;
        book.autoConfigNames = c.autoConfig;
        book.basePageName = c.stem;
        book.pageNames = c.names;
        type->validate(&book);
        EXPECT_EQ(book.pageNames, c.expected);
    }
}

// A page with the director playing its 100 s timeline.
struct DirectorRig : Rig {
    // The null function selects the Rig constructor that builds and shows the "Page" scene, with
    // nothing added to its director.
    DirectorRig() : Rig(nullptr) {}
    ComicDirector& Director() { return *ComicDirector::reference; }
};

TEST(ComicDirectorTest, AForcedJumpSwallowsTheNextOrdinaryJumpOnce) {
    struct Jump {
        bool forced;
        float to;
        double expected;  // the time right after the jump
    };
    struct Case {
        const char* what;
        std::vector<Jump> jumps;
    };
    // In the first case the forced jump goes to 12, the ordinary jump to 30 is swallowed and
    // leaves 12, and the same jump made again reaches 30. Forced jumps don't add up: after two of
    // them, still just one ordinary jump is lost.
    const Case cases[] = {
        {"forced, then ordinary twice", {{true, 12, 12}, {false, 30, 12}, {false, 30, 30}}},
        {"two forced", {{true, 12, 12}, {true, 40, 40}, {false, 50, 40}, {false, 50, 50}}},
        {"two ordinary", {{false, 20, 20}, {false, 25, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectorRig r;
        for (const Jump& j : c.jumps) {
            if (j.forced)
                r.Director().JumpToTimeForced(j.to);
            else
                r.Director().JumpToTime(j.to);
            // No frame runs between the jumps, so the time can be compared exactly.
            EXPECT_DOUBLE_EQ(r.Now(), j.expected);
            // The flag is true right after a forced jump, and the ordinary jump that follows
            // clears it, whether or not the time moved.
            EXPECT_EQ(r.Director().IsJumpAllowed(), j.forced);
            EXPECT_TRUE(r.Playing());
        }
    }
}

TEST(ComicDirectorTest, AForcedJumpPlaysAPausedTimelineAnOrdinaryOneLeavesItPaused) {
    DirectorRig r;
    r.Director().PauseTimeline();
    r.Director().JumpToTime(20);
    EXPECT_FALSE(r.Playing());
    EXPECT_DOUBLE_EQ(r.Now(), 20);
    r.Director().JumpToTimeForced(10);
    EXPECT_TRUE(r.Playing());
    // One frame must carry the time past 10, which shows that the timeline really runs and doesn't
    // just report that it plays.
    r.driver.Step();
    EXPECT_GT(r.Now(), 10);
}

TEST(ComicDirectorTest, TheNextPagesDirectorTakesOverAndAPendingResumeIsDropped) {
    BookRig r({"Page-1", "Page-2"});
    r.Book().OpenNextPage(true);
    r.Settle();
    ComicDirector* first = ComicDirector::reference.Get();
    ASSERT_NE(first, nullptr);
    first->JumpToTimeForced(5);
    // Due in one second, so it is still waiting when the next page replaces this director's scene.
    first->Invoke("ResumeTimeline", 1);
    // Turns false once the director is destroyed. The plain pointer `first` must not be used after
    // the next load.
    const Ref<ComicDirector> firstRef(first);
    r.Book().OpenNextPage(true);
    r.Settle();
    ComicDirector& second = *ComicDirector::reference;
    EXPECT_FALSE(firstRef) << "the first page's director is gone";
    // The forced jump on the first director has not carried over to the second.
    EXPECT_FALSE(second.IsJumpAllowed());
    second.PauseTimeline();
    // Runs past the moment when the resume was due. The second director was paused just before, so
    // it would be playing now if the call had reached it.
    r.driver.RunFor(1.5);
    EXPECT_FALSE(second.director->IsPlaying());
    EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
    EXPECT_EQ(r.Texts("error"), kNothing);
}

// The rig builds its own "Director" before this function adds another, so the one that came first
// must keep the reference.
TEST(ComicDirectorTest, ASecondDirectorInTheSameSceneRemovesItself) {
    Rig r([](Engine& e) {
        GameObject* o = e.CreateObject("Director2");
        o->AddComponent<ComicDirector>();
    });
    EXPECT_EQ(ComicDirector::reference.Get(), r.Find("Director").GetComponent<ComicDirector>());
    EXPECT_EQ(r.e.FindByPath("Director2"), nullptr);
}

TEST(CinematicHelpersTest, LooperFaderAndMenuReachTheDirectorAndTheBook) {
    BookRig r({"Page-1", "Page-2", "Page-3"});
    auto* helpers = r.e.CreateObject("Helpers");
    // Takes the helpers out of the Boot scene; otherwise the first page load would destroy them
    // with it.
    r.e.KeepAlive(helpers);
    auto* looper = helpers->AddComponent<TimelineLooper>();
    looper->jumpTime = 7;
    auto* fader = helpers->AddComponent<ChapterFaderController>();
    auto* menu = helpers->AddComponent<MainMenuManager>();
    // The defaults are checked before the test changes them.
    EXPECT_TRUE(fader->openPageDiscrete);
    EXPECT_EQ(menu->pageNumToOpen, 1);

    menu->pageNumToOpen = 2;
    menu->PlayButtonPress();  // always behind the loading screen
    EXPECT_EQ(r.Settle(), Loaded("Page-2", false));

    // The looper's ordinary jump is swallowed once after a forced jump.
    ComicDirector::reference->JumpToTimeForced(30);
    looper->TimelineJump();
    EXPECT_DOUBLE_EQ(r.Now(), 30);
    looper->TimelineJump();
    EXPECT_DOUBLE_EQ(r.Now(), 7);

    // The book stands on Page-2 here. This call opens Page-3, the last page, without the loading
    // screen, so the next call goes past the end to the menu.
    fader->GotoNextPage();
    EXPECT_EQ(r.Settle(), Loaded("Page-3", true));
    fader->openPageDiscrete = false;
    fader->GotoNextPage();
    EXPECT_EQ(r.Settle(), Loaded("MainMenu", false));
}

TEST(BookInteractionButtonTest, TheButtonIsOnExactlyOnTheWatchedPage) {
    Rig r([](Engine& e) {
        auto* book = e.CreateObject("Curl")->AddComponent<PageCurlBook>();
        // Six pages give currentPage the range 0 to 5, with pages on both sides of the watched
        // page 4.
        book->pages.resize(6);
        GameObject* o = e.CreateObject("Next");
        o->AddComponent<Button>();
        auto* watcher = o->AddComponent<BookInteractionButton>();
        watcher->bookController = book;
        watcher->pageNumToCheck = 4;
    });
    auto& book = r.Get<PageCurlBook>("Curl");
    auto& button = r.Get<Button>("Next");
    // The page is checked before it is turned, so the first pass sees the state after the rig's
    // own first frame.
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(book.currentPage, page);
        EXPECT_EQ(button.interactable, page == 4);
        book.FlipNext();
        // Gives the watcher a frame to bring the button in line with the new page.
        r.driver.Step();
    }
    // The loop's last FlipNext came on page 5, the end of the book, and moved nothing. One page
    // back is therefore page 4, and the button must come on again.
    book.FlipPrev();
    r.driver.Step();
    EXPECT_TRUE(button.interactable);
}

}  // namespace
