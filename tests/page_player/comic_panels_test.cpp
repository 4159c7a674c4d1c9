/*
 * Runs comic pages of simple, dialog, branch and interactable panels through simulated frames and
 * checks how panels, animators and the page's panel sequencer act on one another. A page is built
 * with one panel of the kind under test; its animation markers, or the test itself, then call the
 * panel's report methods, and the sequencer answers by sending triggers to panels and changing the
 * current index. Results are read back from the engine's trace, the animator states and the event
 * counter. Triggers() hands out what was traced since its last call, so tests call it once before
 * an action to drop earlier lines.
 */
#include <gtest/gtest.h>

#include "PageScenes.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"

using namespace PageTest;

namespace {

// Gives the text of an "anim" trace line: P(1, "Start") is "Page/Panel1 Start". It must match the
// object names that Build's panels get.
std::string P(int i, const char* trigger) {
    return "Page/Panel" + std::to_string(i) + " " + trigger;
}

// A page of `count` panels; panel `special` is a T, set up by `configure` before the
// creation callbacks run. The page has started when the constructor returns.
struct PanelPage : Rig {
    // Builds the scene and runs it to 0.2 s. A `special` that matches no index, such as -1, gives
    // a page of simple panels, and `configure` is then not called. `next` and `prev` go into the
    // entry of every panel: `next` is the report at which a panel moves the page on, `prev` the
    // one at which it ends the panel before it.
    template <class T = ComicPanelSimple, class F>
    void Build(int count, int special, bool markers, F configure,
               FrameCallTime next = FrameCallTime::PRE_END,
               FrameCallTime prev = FrameCallTime::PRE_END) {
        Show("ComicsPage-1", [=](Engine& en) {
            // Captured by copy, so the builder does not refer to Build's own parameters.
            GameObject* page = en.CreateObject("Page");
            auto* manager = page->AddComponent<ComicPageManager>();
            const AnimatorControllerPtr controller = PanelController(markers);
            for (int i = 0; i < count; ++i) {
                // `configure` runs while the scene is still being put together. That is what lets
                // a test set clips, choices or interactions that the creation callbacks go on to
                // read.
                if (i == special)
                    configure(en, *AddPanel<T>(en, page, i, controller));
                else
                    AddPanel(en, page, i, controller);
                // Panel i has to be child i of the page, so panels must be the page's sole
                // children and be added in order. The entry takes `prev` before `next`, the
                // reverse of Build's parameter order; both have the same type, so a swap would
                // still compile.
                manager->comicPanels.push_back(
                    {page->Child(static_cast<size_t>(i)), nullptr, prev, next});
            }
            en.CreateObject("Counter")->AddComponent<EventCounter>();
        });
        driver.RunUntil(0.2);
    }
    // Reads the static instance, so it can be used after Build has made the page, not before.
    ComicPageManager& Sequencer() { return *ComicPageManager::reference; }
    template <class T>
    T& Panel(int i) {
        return Get<T>("Page/Panel" + std::to_string(i));
    }
    // Log lines with their times.
    std::vector<std::pair<double, std::string>> Timed(const char* kind) {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& l : e.trace().Lines())
            if (l.kind == kind) out.emplace_back(l.time, l.text);
        return out;
    }
    // Time of the first matching line, or -1 when there is none. Engine times are not negative, so
    // tests use -1 for "has not happened". A line that is logged again later still gives its first
    // time.
    double TimeOf(const char* kind, const std::string& text) {
        for (const auto& [t, line] : Timed(kind))
            if (line == text) return t;
        return -1;
    }
};

TEST(ComicPanelTest, TheLastRequestOfAFrameWinsAndPauseFreezesTheAnimation) {
    PanelPage p;
    // With -1 both panels are plain and there are no markers, so nothing but the test's own calls
    // drives panel 1.
    p.Build(2, -1, false, [](Engine&, ComicPanelSimple&) {});
    auto& panel = p.Panel<ComicPanelSimple>(1);
    Animator& anim = p.Anim("Page/Panel1");
    p.driver.Step();
    ASSERT_TRUE(anim.IsInState("Waiting"));
    // Both requests fall in one frame. The second has to clear the trigger of the first, or the
    // animator would hold Start and End together and could play the wrong one.
    panel.GoToStart();
    panel.GoToEnd();
    EXPECT_TRUE(anim.IsTriggerSet("End"));
    EXPECT_FALSE(anim.IsTriggerSet("Start"));
    EXPECT_FALSE(anim.IsTriggerSet("Wait"));
    panel.PausePanel();
    EXPECT_EQ(anim.speed, 0);
    // Three frames at speed 0 must not use up the End trigger. It stays set and takes effect in
    // the first frame after the resume.
    p.driver.Steps(3);
    EXPECT_TRUE(anim.IsInState("Waiting"))
        << anim.CurrentStateName();  // frozen: the end trigger waits
    panel.ResumePanel();
    EXPECT_EQ(anim.speed, 1);
    p.driver.Step();
    EXPECT_TRUE(anim.IsInState("Ended"));
}

TEST(ComicPanelTest, MarkersReportThroughTheLogAndMoveThePageOn) {
    // Each panel moves the page on at its pre-end point and ends the one before at its start.
    PanelPage p;
    // The chain runs by itself: panel 0 reaches its pre-end point and starts panel 1, and the
    // start report of panel 1 then ends panel 0. That is why "Panel0 Notifying OnEnd" comes after
    // "Panel1 Notifying OnStart" in the log below.
    p.Build(
        2, -1, true, [](Engine&, ComicPanelSimple&) {}, FrameCallTime::PRE_END,
        FrameCallTime::START);
    p.driver.RunFor(5);
    // Panel 0 was sent to waiting and started in one frame: only its start counts.
    EXPECT_EQ(p.Lines("log"), (List{"Panel0 Notifying OnStart", "Panel1 Notifying OnWait",
                                    "Panel0 Notifying OnPreEnd", "Panel1 Notifying OnStart",
                                    "Panel0 Notifying OnEnd", "Panel1 Notifying OnPreEnd",
                                    "Panel1 Notifying OnEnd"}));
    // The last panel has no successor, so moving on from it ends the page once, and the index
    // stays at 1 instead of running past the list.
    EXPECT_EQ(p.Get<EventCounter>("Counter").pageEnd, 1);
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 1);
    // Each report acts in its own frame.
    EXPECT_EQ(p.TimeOf("anim", P(1, "Start")), p.TimeOf("log", "Panel0 Notifying OnPreEnd"));
    // Exact equality is right here: lines traced in one frame carry the same engine time, so a
    // reaction put off by a single frame would fail.
    EXPECT_EQ(p.TimeOf("anim", P(0, "End")), p.TimeOf("log", "Panel1 Notifying OnStart"));
    EXPECT_EQ(p.TimeOf("anim", P(1, "End")), p.TimeOf("log", "Panel1 Notifying OnPreEnd"));
}

TEST(ComicPanelDialogTest, EndsItselfTwoSecondsAfterItsPreEndPoint) {
    PanelPage p;
    // With `next` at END the pre-end point does not move the page on, so the End trigger can come
    // from nothing but the dialog's own timer.
    p.Build<ComicPanelDialog>(
        1, 0, true, [](Engine&, ComicPanelDialog&) {}, FrameCallTime::END);
    p.driver.RunFor(5);
    const double preEnd = p.TimeOf("log", "Panel0 Notifying OnPreEnd");
    const double start = p.TimeOf("anim", P(0, "Start"));
    ASSERT_GT(preEnd, 0);
    // The marker lies 1 s into the start animation. The tolerance is one and a half frames of 1/60
    // s, because the trigger is traced when it is set and the animation begins when the animator
    // takes it up.
    EXPECT_NEAR(preEnd - start, 1, 1.5 / 60);
    // The 2 s run from the report itself, without a trigger to wait for, so the tolerance merely
    // covers floating-point error.
    EXPECT_NEAR(p.TimeOf("anim", P(0, "End")) - preEnd, 2, 1e-6);
    EXPECT_EQ(p.Get<EventCounter>("Counter").pageEnd, 1);
}

TEST(ComicPanelDialogTest, APauseFreezesTheAnimationButNotTheAutoEnd) {
    PanelPage p;
    p.Build<ComicPanelDialog>(
        1, 0, true, [](Engine&, ComicPanelDialog&) {}, FrameCallTime::END);
    while (p.TimeOf("log", "Panel0 Notifying OnPreEnd") < 0) p.driver.Step();
    const double preEnd = p.e.time();
    // Paused in the frame of the pre-end report, with the whole 2 s still to run.
    p.Sequencer().PauseComicPanel();
    p.driver.RunFor(3);
    // The timer runs on through the pause and sets the trigger at preEnd + 2. The animator, at
    // speed 0, stays in "Started", so no end report comes and the page does not end until the
    // resume.
    EXPECT_NEAR(p.TimeOf("anim", P(0, "End")), preEnd + 2, 1e-6);
    EXPECT_TRUE(p.Anim("Page/Panel0").IsInState("Started"));
    EXPECT_EQ(p.Get<EventCounter>("Counter").pageEnd, 0);
    p.Sequencer().ResumeComicPanel();
    p.driver.RunFor(1);
    EXPECT_EQ(p.Get<EventCounter>("Counter").pageEnd, 1);
}

TEST(ComicPanelDialogTest, WithoutAutoEndItHoldsThePageUntilForward) {
    PanelPage p;
    p.Build<ComicPanelDialog>(
        2, 0, true, [](Engine&, ComicPanelDialog& d) { d.autoEnd = false; }, FrameCallTime::END);
    // Ten seconds is well past the 1 s to the pre-end point plus the 2 s an automatic end would
    // take, so a missing End trigger shows that `autoEnd` is honoured.
    p.driver.RunFor(10);
    EXPECT_EQ(p.TimeOf("anim", P(0, "End")), -1);
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 0);
    // Forward does both halves of the move in one call: it ends panel 0 and makes panel 1 current.
    p.Sequencer().ForwardComicPanel();
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 1);
    EXPECT_GT(p.TimeOf("anim", P(0, "End")), 0);
}

TEST(ComicPanelSimpleTest, PlaysItsSoundsThroughItsOwnAudioPlayer) {
    auto clip = [](const char* name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = 0.2f;
        return AudioClipPtr(c);
    };
    PanelPage p;
    // Panel 0 gets a start and an end clip but none for the pre-end point. Panel 1 stays without
    // clips and so shows what a silent panel does.
    p.Build(2, 0, false, [&](Engine&, ComicPanelSimple& s) {
        s.onStartSFX = clip("start.wav");
        s.onEndSFX = clip("end.wav");
    });
    // Nothing in this test adds an audio source. It appears on the panel that has clips and is
    // absent from the one that has none.
    EXPECT_NE(p.Find("Page/Panel0").GetComponent<AudioSource>(), nullptr);
    EXPECT_EQ(p.Find("Page/Panel1").GetComponent<AudioSource>(), nullptr);
    EXPECT_TRUE(p.Lines("audio").empty());
    auto& panel = p.Panel<ComicPanelSimple>(0);
    // The page was built without markers, so the reports are called by hand. Three calls give two
    // "play" lines, because a report without a clip is skipped.
    panel.OnStart();
    panel.OnPreEnd();  // no sound set for it
    panel.OnEnd();
    EXPECT_EQ(p.Lines("audio"), (List{"play Page/Panel0 start.wav", "play Page/Panel0 end.wav"}));
    p.Panel<ComicPanelSimple>(1).OnStart();
    EXPECT_EQ(p.Lines("audio").size(), 2u);
}

// A page of seven panels; panel 2 is a branch panel with two tap choices ("Panel2/Choice0"
// at (200, 200), "Panel2/Choice1" at (600, 200)) whose buttons run EndAction when clicked.
struct BranchPage : PanelPage {
    // `effects` has one list for each choice, so its size sets the number of choices. An empty
    // list is a valid choice that causes no jump.
    explicit BranchPage(std::vector<std::vector<BranchEffect>> effects) {
        // The branch panel holds the page: only its choice moves it.
        Build<ComicPanelBranch>(
            7, 2, false,
            [effects](Engine& en, ComicPanelBranch& branch) {
                for (size_t i = 0; i < effects.size(); ++i) {
                    GameObject* o =
                        en.CreateObject("Choice" + std::to_string(i), &branch.gameObject());
                    // Choice i stands at x = 200 + 400 * i: 200 for the first, 600 for the second.
                    // With a width of 100 they do not overlap, so a tap hits one of them.
                    o->SetLocalPosition({200.0f + 400.0f * static_cast<float>(i), 200, 0});
                    o->SetSize({100, 100});
                    o->AddComponent<Image>();
                    auto* button = o->AddComponent<Button>();
                    auto* action = o->AddComponent<BranchActionUITap>();
                    const Ref<BranchActionUITap> self(action);
                    button->onClick.AddListener([self] { self->EndAction(); });
                    // The place in `branches` is the index that the action reports when it ends,
                    // so entries must be added in the order of the choices.
                    branch.branches.push_back({o, nullptr, effects[i]});
                }
            },
            FrameCallTime::NONE);
        // Jumps straight to the branch panel, then drops the triggers of the page start and of
        // this jump, so that tests see just what their own actions cause.
        Sequencer().JumpToPanel(2, FrameCallTime::START);
        Triggers();
    }
    bool Choosable(int i) {
        return Get<Button>("Page/Panel2/Choice" + std::to_string(i)).interactable;
    }
    ComicPanelBranch& Branch() { return Panel<ComicPanelBranch>(2); }
};

TEST(ComicPanelBranchTest, ChoicesBecomeChoosableAtThePreEndPointAndATapChooses) {
    // Choice 0 has no effects; choice 1 jumps to panel 5 and starts it.
    BranchPage p({{}, {{5, FrameCallTime::START}}});
    EXPECT_EQ(p.Get<BranchActionUITap>("Page/Panel2/Choice1").BranchActionIndex(), 1);
    EXPECT_FALSE(p.Choosable(0));
    EXPECT_FALSE(p.Choosable(1));
    p.driver.Tap({600, 200});  // not choosable yet
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 2);
    p.Branch().OnPreEnd();
    EXPECT_TRUE(p.Choosable(0));
    EXPECT_TRUE(p.Choosable(1));
    p.Triggers();
    p.driver.Tap({600, 200});
    // The jump sends its target and the panels after it, 5 and 6, to waiting before it starts 5.
    // The branch panel is ended last, after its effects.
    EXPECT_EQ(p.Triggers(), (List{P(5, "Wait"), P(6, "Wait"), P(5, "Start"), P(2, "End")}));
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 5);
    EXPECT_FALSE(p.Choosable(1));
    EXPECT_TRUE(p.Choosable(0));  // until the panel is next sent to waiting
    // A late end report from a panel that is no longer current must not move the page, or a
    // finished branch would push it on a second time.
    p.Branch().OnEnd();           // its end report: panel 2 is not current
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 5);
    EXPECT_TRUE(p.Triggers().empty());
}

TEST(ComicPanelBranchTest, EffectsApplyInOrderAndTheLastJumpDecides) {
    struct Case {
        std::vector<BranchEffect> effects;
        int current;
        List triggers;
    };
    // First case, step by step: the jump to 5 sends 5 and 6 to waiting, then 5 again for its own
    // WAIT; the jump to 3 sends 3 to 6 to waiting and starts 3; at last panel 2 ends. The fourth
    // case names panel 9 of a seven-panel page: the jump is dropped, and the branch panel still
    // ends.
    const std::vector<Case> cases = {
        {{{5, FrameCallTime::WAIT}, {3, FrameCallTime::START}},
         3,
         {P(5, "Wait"), P(6, "Wait"), P(5, "Wait"), P(3, "Wait"), P(4, "Wait"), P(5, "Wait"),
          P(6, "Wait"), P(3, "Start"), P(2, "End")}},
        // A jump back onto the branch panel itself: it still ends.
        {{{2, FrameCallTime::START}},
         2,
         {P(2, "Wait"), P(3, "Wait"), P(4, "Wait"), P(5, "Wait"), P(6, "Wait"), P(2, "Start"),
          P(2, "End")}},
        {{}, 2, {P(2, "End")}},
        {{{9, FrameCallTime::START}}, 2, {P(2, "End")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        BranchPage p({c.effects});
        p.Branch().OnPreEnd();
        p.Triggers();
        p.Get<BranchActionUITap>("Page/Panel2/Choice0").EndAction();
        EXPECT_EQ(p.Triggers(), c.triggers);
        EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), c.current);
        // One frame is enough for the animator. In the second case panel 2 got Wait, Start and End
        // in the same frame, and the last of them has to win.
        p.driver.Step();
        EXPECT_TRUE(p.Anim("Page/Panel2").IsInState("Ended"));
    }
}

TEST(ComicPanelBranchTest, PauseRewindAndStrayReports) {
    BranchPage p({{}, {{3, FrameCallTime::START}}});
    // Before the pre-end point a pause and resume open no choice.
    p.Sequencer().PauseComicPanel();
    p.Sequencer().ResumeComicPanel();
    EXPECT_FALSE(p.Choosable(0));
    EXPECT_FALSE(p.Choosable(1));
    // From here the choices are open, so the pause must close them and the resume must open them
    // again; before this point the resume had nothing to restore.
    p.Branch().OnPreEnd();
    p.Sequencer().PauseComicPanel();
    EXPECT_FALSE(p.Choosable(0));
    EXPECT_FALSE(p.Choosable(1));
    p.Sequencer().ResumeComicPanel();
    EXPECT_TRUE(p.Choosable(0));
    EXPECT_TRUE(p.Choosable(1));
    p.Get<BranchActionUITap>("Page/Panel2/Choice1").EndAction();
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 3);
    // A rewind onto the branch panel makes every choice unchoosable again.
    p.Sequencer().RewindComicPanel();
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 2);
    EXPECT_FALSE(p.Choosable(0));
    EXPECT_FALSE(p.Choosable(1));
    // A choice the panel does not offer changes nothing but says so, once each.
    p.Triggers();
    // Two branches make 0 and 1 the valid indices. The values lie above and below that range, so
    // both bounds are tested.
    p.Branch().OnBranchActionEnd(7);
    p.Branch().OnBranchActionEnd(-1);
    const auto errors = p.Lines("error");
    EXPECT_TRUE(p.Triggers().empty());
    // Must be fatal: the loop below reads errors[0] and errors[1].
    ASSERT_EQ(errors.size(), 2u);
    const char* const values[] = {"7", "-1"};
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(errors[i].find(std::string("OnBranchActionEnd(") + values[i] +
                                 ") is outside the branches 0 to 1; no branch is taken"),
                  std::string::npos)
            << errors[i];
}

TEST(BranchActionUITapTest, WithoutAPanelItReportsNothing) {
    Rig r;
    r.Show("Scene", [](Engine& en) {
        GameObject* o = en.CreateObject("Choice");
        o->AddComponent<Button>();
        o->AddComponent<BranchActionUITap>();
    });
    auto& action = r.Get<BranchActionUITap>("Choice");
    EXPECT_FALSE(r.Get<Button>("Choice").interactable);
    // Without a panel above it the action still switches its button on and off. Ending it has no
    // one to tell, and that counts as normal, not as an error.
    action.StartAction();
    EXPECT_TRUE(r.Get<Button>("Choice").interactable);
    action.EndAction();
    action.OnStart();
    EXPECT_FALSE(action.IsInteractable());
    EXPECT_FALSE(r.Get<Button>("Choice").interactable);
    EXPECT_TRUE(r.Lines("error").empty());
}

// A page of two panels; panel 0 is interactable with the fake interactions "Panel0/First"
// and "Panel0/Second" (none with `count` 0), which record the panel's calls.
struct InteractablePage : PanelPage {
    // The fakes write here through a pointer, so the page must stay where it is while they live.
    // The list is already constructed when the constructor's body builds the scene and the first
    // calls come in.
    List calls;
    explicit InteractablePage(int count = 2) {
        Build<ComicPanelInteractable>(
            2, 0, false,
            [this, count](Engine& en, ComicPanelInteractable& panel) {
                for (int i = 0; i < count; ++i) {
                    GameObject* o =
                        en.CreateObject(i == 0 ? "First" : "Second", &panel.gameObject());
                    o->AddComponent<FakeInteraction>()->calls = &calls;
                    panel.interactions.push_back({o, nullptr});
                }
            },
            FrameCallTime::END);
        // Drops the triggers but keeps `calls`, since the first test checks what the interactions
        // were told during the page start.
        Triggers();
    }
    ComicPanelInteractable& Panel0() { return Panel<ComicPanelInteractable>(0); }
    // Returns the calls so far and empties the list, so each check covers just the time since the
    // one before.
    List Calls() { return std::exchange(calls, {}); }
};

TEST(ComicPanelInteractableTest, RunsItsInteractionsOneAfterTheOther) {
    InteractablePage p;
    // Two rounds: first both are told to wait, then each is reset and told to wait in turn. The
    // rewind at the end of this test repeats the second round alone.
    EXPECT_EQ(p.Calls(), (List{"First Wait", "Second Wait", "First Reset", "First Wait",
                               "Second Reset", "Second Wait"}));
    EXPECT_EQ(p.Panel0().MaxInteractions(), 2);
    p.Panel0().OnPreEnd();
    EXPECT_EQ(p.Calls(), List{"First Start"});
    p.Sequencer().PauseComicPanel();
    p.Sequencer().ResumeComicPanel();
    EXPECT_EQ(p.Calls(), (List{"First Pause", "Second Pause", "First Resume", "Second Resume"}));
    // The end of the first interaction starts the second. The panel itself must not end yet, which
    // the empty trigger list shows.
    p.Get<FakeInteraction>("Page/Panel0/First").EndInteraction();
    EXPECT_EQ(p.Calls(), List{"Second Start"});
    EXPECT_TRUE(p.Triggers().empty());
    // Only the running interaction and later ones pause.
    p.Sequencer().PauseComicPanel();
    EXPECT_EQ(p.Calls(), List{"Second Pause"});
    p.Sequencer().ResumeComicPanel();
    p.Calls();
    // The last interaction has ended, so the panel sends itself to its end, without waiting for
    // its own end report.
    p.Get<FakeInteraction>("Page/Panel0/Second").EndInteraction();
    EXPECT_EQ(p.Triggers(), List{P(0, "End")});
    EXPECT_TRUE(p.Calls().empty());
    // The panel's end report moves the page on; a rewind resets every interaction.
    p.Panel0().OnEnd();
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 1);
    p.Sequencer().RewindComicPanel();
    EXPECT_EQ(p.Panel0().CurrentInteractionIndex(), 0);
    // Complete: nothing left to pause.
    EXPECT_EQ(p.Calls(), (List{"First Reset", "First Wait", "Second Reset", "Second Wait"}));
}

TEST(ComicPanelInteractableTest, WithoutInteractionsItNeverEndsByItself) {
    InteractablePage p(0);
    EXPECT_EQ(p.Panel0().CurrentInteractionIndex(), 0);  // set back to 0 by its wait
    // An empty list must not count as "all done": the pre-end point starts nothing and ends
    // nothing, and pause and resume have nothing to pass on. Such a panel stays current until
    // something else moves the page.
    p.Panel0().OnPreEnd();
    p.Sequencer().PauseComicPanel();
    p.Sequencer().ResumeComicPanel();
    p.driver.RunFor(3);
    EXPECT_TRUE(p.Triggers().empty());
    EXPECT_EQ(p.Sequencer().CurrentPanelIndex(), 0);
    EXPECT_TRUE(p.Lines("error").empty());
}

}  // namespace
