/*
 * Drives the page sequencer by sending it panel reports and control calls directly, then checks
 * the triggers it fires, the current index and the counted page events. A report moves the page
 * only if it comes from the current panel and matches one of that panel's own two points.
 * Triggers() hands out what was fired since it was last called, so a bare call throws away the
 * lines of a preparation step. The last test covers the subscriber list of the page event on its
 * own.
 */
#include <gtest/gtest.h>

#include "PageScenes.h"

using namespace PageTest;

namespace {

// A page of `count` panels without markers and an event counter "Counter"; runs until the
// page has started, with the trace cleared.
struct Page : Rig {
    // With the defaults one pre-end report both ends the previous panel and starts the next.
    explicit Page(int count, FrameCallTime prevEnd = FrameCallTime::PRE_END,
                  FrameCallTime nextStart = FrameCallTime::PRE_END) {
        Show("ComicsPage-1", [=](Engine& en) {
            BuildPage(en, count, false, prevEnd, nextStart);
            en.CreateObject("Counter")->AddComponent<EventCounter>();
        });
        // A page without panels never starts, so there is no start to wait for. For others, 0.2 s
        // is the delay after which the start's triggers have been fired and can be dropped.
        if (count > 0) {
            driver.RunUntil(0.2);
            e.trace().ClearLines();
        }
    }
    ComicPageManager& Sequencer() { return *ComicPageManager::reference; }
    EventCounter& Events() { return Get<EventCounter>("Counter"); }
    int Current() { return Sequencer().CurrentPanelIndex(); }
    float Speed(int panel) { return Anim("Page/Panel" + std::to_string(panel)).speed; }
    // The panel's controller, as the sequencer calls it.
    IComicPanel& Panel(int i) {
        return *Sequencer().comicPanels[static_cast<size_t>(i)].controller;
    }
};

std::string P(int i, const char* trigger) {
    return "Page/Panel" + std::to_string(i) + " " + trigger;
}

TEST(ComicPageManagerTest, StartsAfterItsDelayWithEveryPanelWaitingAndTheFirstStarted) {
    Rig r;
    r.Show("ComicsPage-1", [](Engine& en) {
        BuildPage(en, 3);
        en.CreateObject("Counter")->AddComponent<EventCounter>();
    });
    auto& page = *ComicPageManager::reference;
    // The index is already 0 while the panels are inactive and before any trigger, so it does not
    // tell whether the page has started.
    EXPECT_EQ(page.CurrentPanelIndex(), 0);
    EXPECT_FALSE(r.Find("Page/Panel0").ActiveSelf());
    r.driver.RunUntil(0.18);  // the last frame before 0.2 s
    EXPECT_EQ(r.Get<EventCounter>("Counter").pageNew, 0);
    EXPECT_TRUE(r.Triggers().empty());
    r.driver.RunUntil(0.2);
    EXPECT_EQ(r.Triggers(), (List{P(0, "Wait"), P(1, "Wait"), P(2, "Wait"), P(0, "Start")}));
    EXPECT_EQ(r.Get<EventCounter>("Counter").pageNew, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.Find("Page/Panel" + std::to_string(i)).ActiveSelf());
        EXPECT_EQ(r.Get<ComicPanelSimple>("Page/Panel" + std::to_string(i)).PanelIndex(), i);
    }
}

TEST(ComicPageManagerTest, APageOfOnePanel) {
    Page p(1, FrameCallTime::START, FrameCallTime::END);
    p.Sequencer().NotifyPanelStart(0);  // its own prevFramEndAt: there is no panel before it
    EXPECT_TRUE(p.Triggers().empty());
    // Its nextFrameStartAt is END and no panel follows, so the sequencer ends the panel and the
    // page instead of moving on.
    p.Sequencer().NotifyPanelEnd(0);
    EXPECT_EQ(p.Triggers(), List{P(0, "End")});
    EXPECT_EQ(p.Events().pageEnd, 1);
    // A further advance report repeats the end.
    p.Sequencer().NotifyPanelEnd(0);
    EXPECT_EQ(p.Triggers(), List{P(0, "End")});
    EXPECT_EQ(p.Events().pageEnd, 2);
    // Rewind and forward only pause.
    p.Sequencer().RewindComicPanel();
    p.Sequencer().ForwardComicPanel();
    EXPECT_TRUE(p.Triggers().empty());
    EXPECT_EQ(p.Events().pause, 2);
    EXPECT_EQ(p.Speed(0), 0);
    EXPECT_EQ(p.Current(), 0);
}

TEST(ComicPageManagerTest, TheCurrentPanelsPointsEndThePreviousOneAndStartTheNext) {
    Page p(3);
    auto& page = p.Sequencer();
    // Panel 1's own record decides both: its start report ends panel 0, and its end report starts
    // panel 2. Panels 0 and 2 keep pre-end for both points.
    page.comicPanels[1].prevFramEndAt = FrameCallTime::START;
    page.comicPanels[1].nextFrameStartAt = FrameCallTime::END;
    page.NotifyPanelPreEnd(0);
    EXPECT_EQ(p.Triggers(), List{P(1, "Start")});  // panel 0 has no panel before it
    EXPECT_EQ(p.Current(), 1);
    page.NotifyPanelPreEnd(0);  // panel 0 is not current any more
    page.NotifyPanelEnd(0);
    page.NotifyPanelPreEnd(1);  // neither of panel 1's points
    EXPECT_TRUE(p.Triggers().empty());
    page.NotifyPanelStart(1);
    EXPECT_EQ(p.Triggers(), List{P(0, "End")});
    page.NotifyPanelEnd(1);
    EXPECT_EQ(p.Triggers(), List{P(2, "Start")});
    EXPECT_EQ(p.Current(), 2);
    // Both points at one report: the previous panel ends first, then the page moves on.
    page.NotifyPanelPreEnd(2);
    // Panel 1 ends as the one before. Panel 2 is last, so starting the next becomes ending panel 2
    // and the page, and the index stays.
    EXPECT_EQ(p.Triggers(), (List{P(1, "End"), P(2, "End")}));
    EXPECT_EQ(p.Events().pageEnd, 1);
    EXPECT_EQ(p.Current(), 2);
}

TEST(ComicPageManagerTest, ANonePointHoldsThePageUntilForward) {
    Page p(2, FrameCallTime::NONE, FrameCallTime::NONE);
    // Calls each of the four reports through a member pointer; none of them equals NONE, so no
    // point is met.
    for (auto notify : {&ComicPageManager::NotifyPanelWait, &ComicPageManager::NotifyPanelStart,
                        &ComicPageManager::NotifyPanelPreEnd, &ComicPageManager::NotifyPanelEnd})
        (p.Sequencer().*notify)(0);
    EXPECT_TRUE(p.Triggers().empty());
    EXPECT_EQ(p.Current(), 0);
    // Forward does not consult the points, so it gets past a panel that no report can.
    p.Sequencer().ForwardComicPanel();
    EXPECT_EQ(p.Current(), 1);
}

TEST(ComicPageManagerTest, ForwardEndsTheCurrentPanelAndStartsTheNextFrozen) {
    Page p(5);
    p.Sequencer().JumpToPanel(2, FrameCallTime::START);
    p.Triggers();
    p.Sequencer().ForwardComicPanel();
    // Only the panels from the new index on are put back to Wait; 0 and 1 are left alone, and 3
    // gets Start last, after its Wait.
    EXPECT_EQ(p.Triggers(), (List{P(2, "End"), P(3, "Wait"), P(4, "Wait"), P(3, "Start")}));
    EXPECT_EQ(p.Current(), 3);
    EXPECT_EQ(p.Events().pause, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Speed(i), 0) << i;
    p.Sequencer().ResumeComicPanel();
    EXPECT_EQ(p.Events().resume, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Speed(i), 1) << i;
    // At the last panel a forward only pauses.
    p.Sequencer().JumpToPanel(4, FrameCallTime::START);
    p.Triggers();
    p.Sequencer().ForwardComicPanel();
    EXPECT_TRUE(p.Triggers().empty());
    EXPECT_EQ(p.Current(), 4);
    EXPECT_EQ(p.Events().pause, 2);
}

TEST(ComicPageManagerTest, RewindRestartsThePanelBeforeAndLeavesEarlierOnes) {
    Page p(4);
    p.Sequencer().JumpToPanel(2, FrameCallTime::START);
    p.Triggers();
    p.Sequencer().RewindComicPanel();
    // Panel 2 gets Wait but no End: a rewind from 2 resets 1 to 3 and starts 1, and panel 0 gets
    // no trigger.
    EXPECT_EQ(p.Triggers(), (List{P(1, "Wait"), P(2, "Wait"), P(3, "Wait"), P(1, "Start")}));
    EXPECT_EQ(p.Current(), 1);
    EXPECT_EQ(p.Events().pause, 1);
    p.Sequencer().RewindComicPanel();
    p.Triggers();
    p.Sequencer().RewindComicPanel();  // at the first panel: pause only
    EXPECT_TRUE(p.Triggers().empty());
    EXPECT_EQ(p.Current(), 0);
    EXPECT_EQ(p.Events().pause, 3);
}

TEST(ComicPageManagerTest, JumpToPanel) {
    struct Case {
        int index;
        FrameCallTime call;
        int current;  // afterwards
        List triggers;
    };
    // A valid jump first sends Wait to the target and the panels after it, then the trigger of its
    // call. WAIT therefore shows twice for panel 3; PRE_END, NONE and an unknown value add
    // nothing. Targets outside 0 to 4 change neither index nor triggers.
    const std::vector<Case> cases = {
        {1, FrameCallTime::PRE_END, 1, {P(1, "Wait"), P(2, "Wait"), P(3, "Wait"), P(4, "Wait")}},
        {3, FrameCallTime::NONE, 3, {P(3, "Wait"), P(4, "Wait")}},
        {3, FrameCallTime::WAIT, 3, {P(3, "Wait"), P(4, "Wait"), P(3, "Wait")}},
        {3, FrameCallTime::START, 3, {P(3, "Wait"), P(4, "Wait"), P(3, "Start")}},
        {4, FrameCallTime::END, 4, {P(4, "Wait"), P(4, "End")}},
        {7, FrameCallTime::START, 4, {}},
        {5, FrameCallTime::START, 4, {}},
        {-1, FrameCallTime::START, 4, {}},
        {2, static_cast<FrameCallTime>(42), 2, {P(2, "Wait"), P(3, "Wait"), P(4, "Wait")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Page p(5);
        // Each case starts from panel 4, so a refused jump shows as an index still at 4 with no
        // triggers.
        p.Sequencer().JumpToPanel(4, FrameCallTime::START);
        p.Triggers();
        p.Sequencer().JumpToPanel(c.index, c.call);
        EXPECT_EQ(p.Triggers(), c.triggers);
        EXPECT_EQ(p.Current(), c.current);
        // The one event is the page start from the constructor; a jump raises none of these, not
        // even the one that ends the last panel.
        EXPECT_EQ(p.Events().pause + p.Events().pageEnd + p.Events().pageNew, 1);
    }
}

TEST(ComicPageManagerTest, ControlInfoAndIndexMoves) {
    Page p(3);
    auto info = [&] {
        bool rewind = true, forward = true;
        p.Sequencer().GetPageControlInfo(rewind, forward);
        return std::make_pair(rewind, forward);
    };
    EXPECT_EQ(info(), std::make_pair(false, true));
    EXPECT_TRUE(p.Sequencer().SetNextPanelIndex());
    EXPECT_EQ(info(), std::make_pair(true, true));
    EXPECT_TRUE(p.Sequencer().SetNextPanelIndex());
    EXPECT_EQ(info(), std::make_pair(true, false));
    EXPECT_FALSE(p.Sequencer().SetNextPanelIndex());
    EXPECT_EQ(p.Current(), 2);
    EXPECT_TRUE(p.Sequencer().SetPrevPanelIndex());
    EXPECT_TRUE(p.Sequencer().SetPrevPanelIndex());
    EXPECT_FALSE(p.Sequencer().SetPrevPanelIndex());
    EXPECT_EQ(p.Current(), 0);
}

TEST(ComicPageManagerTest, APageWithoutPanelsNeverStarts) {
    Page p(0);
    auto& page = p.Sequencer();
    EXPECT_EQ(page.CurrentPanelIndex(), -1);
    // No start is scheduled at all, rather than one that fires and finds no panel.
    EXPECT_EQ(p.e.PendingInvokeCount(), 0u);
    p.driver.RunFor(3);
    EXPECT_EQ(p.Events().pageNew, 0);
    // Nothing moves it off -1, and nothing reaches outside the empty list.
    page.AutoStart();
    page.RewindComicPanel();
    page.ForwardComicPanel();
    page.HandleNextFrameStart();
    // -1 is also the current index here, so comparing a report with the index alone would let it
    // through; the range has to be checked too.
    page.NotifyPanelPreEnd(-1);
    page.JumpToPanel(0, FrameCallTime::START);
    EXPECT_FALSE(page.SetPrevPanelIndex());
    EXPECT_EQ(page.CurrentPanelIndex(), -1);
    EXPECT_EQ(p.Events().pageNew + p.Events().pageEnd, 0);
    bool rewind = true, forward = true;
    page.GetPageControlInfo(rewind, forward);
    EXPECT_FALSE(rewind);
    EXPECT_FALSE(forward);
    // The one report from outside the page says so.
    const auto errors = p.Lines("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NotifyPanelPreEnd(-1) is outside the panels (there are none)"),
              std::string::npos)
        << errors[0];
}

TEST(ComicPageManagerTest, PanelsWithoutAPanelComponentAreSkipped) {
    Rig r;
    r.Show("ComicsPage-1", [](Engine& en) {
        auto* page = BuildPage(en, 2);
        page->comicPanels.push_back({en.CreateObject("Plain", en.FindByPath("Page")), nullptr,
                                     FrameCallTime::PRE_END, FrameCallTime::PRE_END});
        page->comicPanels.push_back(
            {nullptr, nullptr, FrameCallTime::PRE_END, FrameCallTime::PRE_END});
        en.CreateObject("Counter")->AddComponent<EventCounter>();
    });
    r.driver.RunUntil(0.2);
    auto& page = *ComicPageManager::reference;
    EXPECT_FALSE(page.comicPanels[2].controller);
    r.Triggers();
    // This report starts panel 1; the next one ends panel 0 and moves to panel 2, which gets no
    // trigger for lack of a controller.
    page.NotifyPanelPreEnd(0);
    page.NotifyPanelPreEnd(1);
    EXPECT_EQ(page.CurrentPanelIndex(), 2);
    page.ForwardComicPanel();  // onto the last panel, which has no object at all
    EXPECT_EQ(page.CurrentPanelIndex(), 3);
    page.HandleNextFrameStart();  // no next panel: the page still ends
    EXPECT_EQ(r.Get<EventCounter>("Counter").pageEnd, 1);
    // Panel 1 never gets End, as the page moved on from panel 2 by a forward, and that ends the
    // current panel, not earlier ones.
    EXPECT_EQ(r.Triggers(), (List{P(1, "Start"), P(0, "End")}));
    EXPECT_TRUE(r.Lines("error").empty());
}

TEST(ComicPageManagerTest, OnePerPageScene) {
    Rig r;
    r.Show("ComicsPage-1", [](Engine& en) {
        BuildPage(en, 1);
        // One entry makes this sequencer's list non-empty; with an empty list it would schedule no
        // start anyway, and the count below would prove nothing.
        en.CreateObject("Second")->AddComponent<ComicPageManager>()->comicPanels.resize(1);
    });
    EXPECT_EQ(ComicPageManager::reference.Get(), &r.Get<ComicPageManager>("Page"));
    EXPECT_EQ(r.e.PendingInvokeCount(), 1u);  // only the first schedules its start
    r.driver.Step();
    EXPECT_EQ(r.e.FindByPath("Second"), nullptr);
    // The next page scene brings its own sequencer.
    r.Show("ComicsPage-2", [](Engine& en) { BuildPage(en, 2); });
    EXPECT_EQ(ComicPageManager::reference->PanelCount(), 2);
}

TEST(ComicPageStateEventTest, CallbacksRunInOrderAndOnlyForLivingSubscribers) {
    Rig r;
    ComicPageStateEvent event;
    List calls;
    r.Show("Scene", [](Engine& en) {
        for (const char* name : {"A", "B", "C"}) en.CreateObject(name);
    });
    GameObject& a = r.Find("A");
    GameObject& b = r.Find("B");
    GameObject& c = r.Find("C");
    event.Subscribe(a, [&] { calls.push_back("a"); });
    event.Subscribe(b, [&] {
        calls.push_back("b");
        event.Unsubscribe(c);                                  // not called any more
        event.Subscribe(a, [&] { calls.push_back("late"); });  // waits for the next raise
    });
    event.Subscribe(c, [&] { calls.push_back("c"); });
    event.Raise();
    EXPECT_EQ(calls, (List{"a", "b"}));
    // Object a counts twice, with "a" and "late", and b once; c was removed during the raise.
    EXPECT_EQ(event.Count(), 3u);

    calls.clear();
    event.Unsubscribe(b);
    // Both of a's subscriptions go with the object, including the late one that has not run yet;
    // with b removed, none is left.
    r.e.Destroy(&a);
    r.driver.Step();
    event.Raise();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(event.Count(), 0u);

    // A failing callback writes its error line; the others still run.
    event.Subscribe(b, [] { throw std::runtime_error("broken"); });
    event.Subscribe(c, [&] { calls.push_back("c"); });
    event.Raise();
    EXPECT_EQ(calls, List{"c"});
    // The exception must not leave Raise, or c, which was subscribed after b, would not have been
    // reached.
    EXPECT_EQ(r.Lines("error").size(), 1u);
}

}  // namespace
