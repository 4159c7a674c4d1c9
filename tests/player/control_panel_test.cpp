/*
 * Runs a chapter scene frame by frame and checks how ComicControlPanel stops, jumps and shows its
 * buttons, then how its companion components act on a chapter. The usual fixture is Overlay, which
 * lets a test set panel fields while the scene is being built, then loads it and runs one frame.
 * From there a test moves time with the driver, taps or calls a component directly, and reads back
 * the timeline, the active objects, the panel's indices and the trace. Time is read through the
 * static ChapterDirector::reference, so a chapter must be loaded before Now() is called.
 */
#include <gtest/gtest.h>

#include "PlayerScenes.h"
#include "player/BackButtonPause.h"
#include "player/ComicControlToggler.h"
#include "player/DialogController.h"

using namespace PlayerTest;
using VEL::UI::ComicControlToggler;
using VEL::UI::DialogController;
using VEL::Utility::BackButtonPause;
using TimeData = ComicControlPanel::TimeData;

namespace {

constexpr Vec2 kCentre{540, 960};

// A chapter with the overlay; `configure` sets the panel's fields before its set-up.
struct Overlay : Rig {
    using Configure = std::function<void(Engine&, ComicControlPanel&)>;
    // The fields are set inside the scene builder because the panel exists only after
    // BuildChapter, while its set-up converts the windows it finds at that point; windows assigned
    // later would miss the conversion. The default `configure` is empty, and calling an empty
    // std::function throws, hence the test before the call. The closing step gives the loaded
    // scene one frame before a test looks at it.
    explicit Overlay(Configure configure = {}) {
        e.catalogue().Add("Chapter-1", [configure](Engine& en) {
            BuildChapter(en);
            auto& panel = *en.FindByPath("Overlay")->GetComponent<ComicControlPanel>();
            if (configure) configure(en, panel);
        });
        e.LoadSceneNow("Chapter-1");
        driver.Step();
    }
    double Now() { return ChapterDirector::reference->GetCurrentTime(); }
    bool Playing() { return ChapterTimeline().IsPlaying(); }
    bool Interactable(const char* path) { return Find(path).GetComponent<Button>()->interactable; }
    void TapArea() { driver.Tap(kCentre); }
};

// Automatic stops are switched on only when windows are given, so a chapter with marks alone plays
// through. The lambda captures by value because it runs during the scene load, after this
// function's arguments are gone.
Overlay::Configure Marks(std::vector<double> marks, std::vector<TimeData> windows = {}) {
    return [=](Engine&, ComicControlPanel& p) {
        p.autoPauseOnDialog = !windows.empty();
        p.jumpTimes = windows;
        p.dialogTimes = marks;
    };
}

TEST(ComicControlPanelTest, SecondsFramesBecomeSeconds) {
    // The two digits after the point count frames, 60 to a second, and the result is rounded to
    // hundredths. So 12.15 is 12 s and 15 frames, 12.25 s, while 1.59 gives 59/60 = 0.983 and ends
    // as 1.98. Frames may exceed a second: 7.9 reads as 7 s and 90 frames, which is 8.5 s.
    const std::pair<double, double> cases[] = {
        {12.15, 12.25}, {3.30, 3.5}, {1.59, 1.98}, {10.5, 10.83}, {5.06, 5.1},
        {7.9, 8.5},     {12.0, 12},  {0, 0},       {0.01, 0.02},  {100.45, 100.75},
    };
    for (auto [entered, seconds] : cases)
        EXPECT_DOUBLE_EQ(ComicControlPanel::SecondsFramesToSeconds(entered), seconds) << entered;
}

TEST(ComicControlPanelTest, SetUpShowsTheOverlayAndConvertsTheWindows) {
    Overlay o(Marks({}, {{10.30, 12.00, true}}));
    EXPECT_TRUE(o.Active("Overlay/TapArea"));
    EXPECT_FALSE(o.Active("Overlay/Bar/Play"));
    for (const char* path : {"Overlay/Bar/Pause", "Overlay/Bar/Forward", "Overlay/Bar/Rewind",
                             "Overlay/Bar/Restart", "Overlay/Home/HomeButton"})
        EXPECT_TRUE(o.Active(path)) << path;
    EXPECT_FALSE(o.Active("Overlay/ConfirmExit"));
    EXPECT_FALSE(o.Active("Overlay/ChapterMenu"));
    // The converted value replaces the entered one in the same field, 10.30 becoming 10.5. The
    // conversion must therefore run once only: applied again, 10.5 would be read as 50 frames and
    // become 10.83.
    EXPECT_DOUBLE_EQ(o.Panel().jumpTimes[0].dialogStartTime, 10.5);
    EXPECT_DOUBLE_EQ(o.Panel().jumpTimes[0].dialogEndTime, 12.0);
    EXPECT_TRUE(o.Panel().IsControlEnabled());
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
}

TEST(ComicControlPanelTest, DialogWindowStopsTheTimelineUntilATapContinuesPastIt) {
    Overlay o(Marks({}, {{10.30, 12.00, true}}));
    // The window starts at 10.5 s, so 10.45 is still before it, and the next 0.2 s would carry the
    // timeline to 10.65 if nothing stopped it.
    o.driver.RunUntil(10.45);
    EXPECT_TRUE(o.Playing());
    o.driver.RunFor(0.2);
    EXPECT_FALSE(o.Playing());
    EXPECT_TRUE(o.Panel().IsPausedForDialog());
    // The stop has to come within 0.05 s of the window's start, which is three frames at 60 per
    // second.
    EXPECT_GT(o.Now(), 10.5);
    EXPECT_LT(o.Now(), 10.55);
    // The close triggers are sent at a dialog stop even though the bar was never opened here.
    EXPECT_GE(o.Count("anim", "Overlay/Bar Close"), 1u);
    EXPECT_GE(o.Count("anim", "Overlay/Home Close"), 1u);
    EXPECT_FALSE(o.Active("Overlay/Bar/Play"));  // a dialog stop is not the reader's pause

    o.TapArea();
    EXPECT_TRUE(o.Playing());
    EXPECT_FALSE(o.Panel().IsPausedForDialog());
    // Continuing moves the index past the finished window as well as jumping to its end. The time
    // gets a tolerance of 0.02 s, a little over one frame, because the timeline is already playing
    // again when it is read.
    EXPECT_EQ(o.Panel().CurrentDialogIndex(), 1);
    EXPECT_NEAR(o.Now(), 12.0, 0.02);
    EXPECT_EQ(o.Count("anim", "Overlay/Bar Open"), 0u);  // the bar is left alone
    o.driver.RunFor(5);
    EXPECT_TRUE(o.Playing());
}

TEST(ComicControlPanelTest, AWindowStopsOnlyInsideItsStrictBounds) {
    Overlay o(Marks({}, {{5.0, 6.0, true}}));
    ChapterDirector::reference->PauseTimeline();
    // Held at exactly 5.0, the start of the window, the timeline gives the panel ten frames in
    // which an inclusive comparison would stop it. Once resumed, two frames are enough to bring
    // the time above 5.0 and cause the stop.
    ChapterDirector::reference->JumpToTime(5);
    o.driver.Steps(10);
    EXPECT_FALSE(o.Panel().IsPausedForDialog());
    ChapterDirector::reference->ResumeTimeline();
    o.driver.Steps(2);
    EXPECT_TRUE(o.Panel().IsPausedForDialog());
    EXPECT_FALSE(o.Playing());
}

TEST(ComicControlPanelTest, AWindowThatIsNoDialogHoldsBackTheLaterOnes) {
    // The panel waits on the window at its current dialog index, and that index moves on when a
    // dialog stop is continued. The first window is no dialog, so it never stops, the index stays
    // at 0, and the timeline runs straight through 5 to 6 s.
    Overlay o(Marks({}, {{2.0, 3.0, false}, {5.0, 6.0, true}}));
    o.driver.RunUntil(8);
    EXPECT_TRUE(o.Playing());
    EXPECT_EQ(o.Panel().CurrentDialogIndex(), 0);
}

TEST(ComicControlPanelTest, OpenBarAdvancesTheMarkAndRefreshesTheButtons) {
    // At 3 s the mark at 2 is already behind, so opening the bar lets the index go from 0 to 1,
    // whose mark is 4. By 6.5 s the mark at 4 is behind too and the index reaches 2, where it must
    // stay to remain inside the list of three.
    Overlay o(Marks({2, 4, 6}));
    o.driver.RunUntil(3);
    EXPECT_EQ(o.Panel().CurrentTimeIndex(), 0);  // the bar is closed: no advance
    o.TapArea();
    EXPECT_TRUE(o.Panel().IsControlPanelOpen());
    EXPECT_EQ(o.Count("anim", "Overlay/Bar Open"), 1u);
    EXPECT_EQ(o.Count("anim", "Overlay/Home Open"), 1u);
    // Refreshed when it opened, with the index still at 0.
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Rewind"));
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Restart"));
    EXPECT_TRUE(o.Interactable("Overlay/Bar/Forward"));
    EXPECT_EQ(o.Panel().CurrentTimeIndex(), 1);  // one step per frame at most
    o.driver.RunUntil(6.5);
    EXPECT_EQ(o.Panel().CurrentTimeIndex(), 2);  // capped at the last mark
    // Closing and reopening forces a refresh, since the buttons' states are worked out when the
    // bar opens. With the index at the last mark, there is somewhere to go back to but nothing
    // ahead.
    o.Panel().ToggleControlPanel();
    o.Panel().ToggleControlPanel();
    EXPECT_TRUE(o.Interactable("Overlay/Bar/Rewind"));
    EXPECT_TRUE(o.Interactable("Overlay/Bar/Restart"));
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Forward"));
}

TEST(ComicControlPanelTest, ForwardGoesToTheMarkAheadAndStaysThereWhilePaused) {
    Overlay o(Marks({2, 4, 6}));
    o.Panel().PauseComic();
    EXPECT_TRUE(o.Active("Overlay/Bar/Play"));
    EXPECT_FALSE(o.Active("Overlay/Bar/Pause"));
    // Forward jumps to the mark at the current index and leaves the index alone. A second call
    // therefore lands on 2.0 again instead of 4.0, because the paused timeline never gets past the
    // mark.
    o.Panel().ForwardComic();
    EXPECT_DOUBLE_EQ(o.Now(), 2.0);
    o.driver.Steps(5);
    o.Panel().ForwardComic();
    EXPECT_DOUBLE_EQ(o.Now(), 2.0);
    EXPECT_FALSE(o.Playing());
    o.Panel().ResumeComic();
    EXPECT_TRUE(o.Playing());
    EXPECT_FALSE(o.Active("Overlay/Bar/Play"));
    EXPECT_TRUE(o.Active("Overlay/Bar/Pause"));
}

TEST(ComicControlPanelTest, RewindStepsBothIndicesBackAndRestartResetsThem) {
    // The window runs from 1.0 to 1.5 s once 1.30 is converted, so the stop at 1.1 and the jump to
    // its end both come before the first mark at 2.
    Overlay o(Marks({2, 4, 6}, {{1.0, 1.30, true}}));
    o.driver.RunUntil(1.1);
    ASSERT_TRUE(o.Panel().IsPausedForDialog());
    o.TapArea();  // continue: dialog index 1, at 1.5 s
    o.TapArea();  // open the bar
    o.driver.RunUntil(2.2);
    ASSERT_EQ(o.Panel().CurrentTimeIndex(), 1);
    ASSERT_EQ(o.Panel().CurrentDialogIndex(), 1);
    // Rewind first lowers the index from 1 to 0 and then jumps to the mark found there, 2.0. The
    // dialog index drops to 0 as well, but its window ended at 1.5 s, so playback is not stopped
    // again on the way to the later marks.
    o.Panel().RewindComic();
    EXPECT_EQ(o.Panel().CurrentTimeIndex(), 0);
    EXPECT_EQ(o.Panel().CurrentDialogIndex(), 0);
    EXPECT_DOUBLE_EQ(o.Now(), 2.0);
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Rewind"));

    o.driver.RunUntil(4.5);
    ASSERT_EQ(o.Panel().CurrentTimeIndex(), 2);
    o.Panel().RestartComic();
    EXPECT_EQ(o.Panel().CurrentTimeIndex(), 0);
    EXPECT_DOUBLE_EQ(o.Now(), 0.0);
    EXPECT_TRUE(o.Playing());  // none of the jumps pauses or resumes
}

TEST(ComicControlPanelTest, WithoutMarksTheJumpButtonsAreOffAndHarmless) {
    Overlay o;
    o.TapArea();
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Forward"));
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Rewind"));
    EXPECT_FALSE(o.Interactable("Overlay/Bar/Restart"));
    const double before = o.Now();
    // Direct calls get past the disabled buttons, so the panel itself has to cope with an empty
    // list of marks. Restart needs no mark and still goes to 0.
    o.Panel().ForwardComic();
    o.Panel().RewindComic();
    EXPECT_DOUBLE_EQ(o.Now(), before);
    o.Panel().RestartComic();
    EXPECT_DOUBLE_EQ(o.Now(), 0.0);
    EXPECT_EQ(o.Lines("error"), std::vector<std::string>{});
}

TEST(ComicControlPanelTest, OpenBarClosesItselfFiveSecondsAfterItsLastReset) {
    Overlay o;
    o.TapArea();
    o.driver.RunFor(2);
    // Without this reset the bar would close 5 s after the tap, about 3 s from here, and the check
    // after 4.9 s would fail.
    o.Panel().PauseComic();  // resets the timer; paused by the reader
    // Measured on the engine's clock, because the chapter's own time stands still during the
    // pause.
    const double reset = o.e.time();
    o.driver.RunFor(4.9);
    EXPECT_TRUE(o.Panel().IsControlPanelOpen());
    o.driver.RunFor(0.2);
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
    const auto& lines = o.e.trace().Lines();
    auto close = std::find_if(lines.begin(), lines.end(), [](const TraceLine& l) {
        return l.kind == "anim" && l.text == "Overlay/Bar Close";
    });
    ASSERT_NE(close, lines.end());
    // The tolerance is one and a half frames, as a timer checked once per frame can run out
    // between two frames.
    EXPECT_NEAR(close->time - reset, 5.0, 1.5 / 60);
    // Closing by timeout only hides the bar; the reader's pause stays in force.
    EXPECT_FALSE(o.Playing());
}

TEST(ComicControlPanelTest, PanelsPauseWhileOpenAndClosingResumes) {
    using Toggle = void (ComicControlPanel::*)(bool);
    const std::pair<Toggle, const char*> panels[] = {
        {&ComicControlPanel::ToggleConfirmExitPanel, "Overlay/ConfirmExit"},
        {&ComicControlPanel::ToggleMenuPanel, "Overlay/ChapterMenu"}};
    // Each round gets a fresh chapter, so a state left by one panel cannot help the other pass.
    // The earlier pause is not remembered: closing the panel starts the timeline whoever had
    // stopped it.
    for (auto [toggle, path] : panels) {
        Overlay o;
        o.Panel().PauseComic();  // the reader paused first
        (o.Panel().*toggle)(true);
        EXPECT_TRUE(o.Active(path));
        EXPECT_FALSE(o.Playing());
        (o.Panel().*toggle)(false);
        EXPECT_FALSE(o.Active(path));
        EXPECT_TRUE(o.Playing());
        EXPECT_TRUE(o.Active("Overlay/Bar/Pause"));
    }
}

TEST(ComicControlPanelTest, DisableAndEnableControls) {
    Overlay o;
    o.TapArea();
    // Disabling removes the tap area and closes an open bar. Enabling brings back only the tap
    // area, so the reader has to tap again to see the bar.
    o.Panel().DisableControls();
    EXPECT_FALSE(o.Panel().IsControlEnabled());
    EXPECT_FALSE(o.Active("Overlay/TapArea"));
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
    EXPECT_EQ(o.Count("anim", "Overlay/Bar Close"), 1u);
    o.TapArea();  // nothing there to tap
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
    o.Panel().EnableControls();
    EXPECT_TRUE(o.Panel().IsControlEnabled());
    EXPECT_TRUE(o.Active("Overlay/TapArea"));
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
}

TEST(ComicControlPanelTest, DisablingAtADialogStopContinuesPastIt) {
    Overlay o(Marks({}, {{1.0, 2.0, true}}));
    o.driver.RunUntil(1.1);
    ASSERT_TRUE(o.Panel().IsPausedForDialog());
    // Losing the controls would leave the reader no tap area to continue with, so the stop is
    // lifted here. The jump goes to the window's end, and the time is exactly 2.0 because no frame
    // runs before it is read.
    o.Panel().DisableControls();
    EXPECT_FALSE(o.Panel().IsPausedForDialog());
    EXPECT_TRUE(o.Playing());
    EXPECT_DOUBLE_EQ(o.Now(), 2.0);
    EXPECT_TRUE(o.Panel().IsControlPanelOpen());  // until the auto-close
    o.driver.RunFor(5.1);
    EXPECT_FALSE(o.Panel().IsControlPanelOpen());
}

TEST(ComicControlPanelTest, ChapterButtonsGoThroughTheCatalogueWithTheLoadingScreen) {
    Rig r;
    r.e.catalogue().Add("Boot", [](Engine& en) { BuildManagers(en, {"Chapter-1", "Chapter-2"}); });
    for (const char* name : {"Chapter-1", "Chapter-2", "Menu"})
        r.e.catalogue().Add(name, [](Engine& en) { BuildChapter(en); });
    r.e.LoadSceneNow("Boot");
    r.driver.Step();
    // Chapter-1 is opened without the loading screen and the trace is then cleared, so the three
    // "Loader Show" lines counted at the end belong to the panel's own buttons. Each load gets 1.5
    // s to finish, because a request made during a load is dropped.
    ComicManager::reference->OpenChapter(1, true);
    r.driver.RunFor(1.5);
    r.e.trace().ClearLines();
    r.Panel().GoToNextChapter();
    r.driver.RunFor(1.5);
    r.Panel().GoToPrevChapter();
    r.driver.RunFor(1.5);
    r.Panel().GoToMainMenu();
    r.driver.RunFor(1.5);
    EXPECT_EQ(r.Lines("scene"),
              (std::vector<std::string>{"load Chapter-2", "show Chapter-2", "load Chapter-1",
                                        "show Chapter-1", "load Menu", "show Menu"}));
    EXPECT_EQ(r.Count("anim", "Loader Show"), 3u);
}

TEST(ComicControlPanelTest, WithoutADirectorPauseAndResumeDoNothing) {
    Overlay o([](Engine& en, ComicControlPanel& p) {
        p.autoPauseOnDialog = true;
        p.jumpTimes = {{0.0, 50.0, true}};
        // Removing the director while the scene is built means the panel never has a timeline,
        // although its window from 0 to 50 s would otherwise stop the chapter almost at once. The
        // Play button staying hidden shows that PauseComic gave up before changing the buttons.
        en.Destroy(en.FindByPath("Director"));
    });
    o.driver.Steps(3);
    ASSERT_FALSE(ChapterDirector::reference);
    o.Panel().PauseComic();
    EXPECT_FALSE(o.Active("Overlay/Bar/Play"));
    o.Panel().ResumeComic();
    EXPECT_FALSE(o.Panel().IsPausedForDialog());
    EXPECT_EQ(o.Lines("error"), std::vector<std::string>{});
}

// ---- the companions ----

TEST(BackButtonPauseTest, BackKeyPausesAndResumesWithThePauseDisplay) {
    Overlay o([](Engine& en, ComicControlPanel&) {
        auto* display = en.CreateObject("PauseDisplay");
        en.CreateObject("Back")->AddComponent<BackButtonPause>()->uiDisplay = display;
    });
    EXPECT_FALSE(o.Active("PauseDisplay"));
    o.driver.BackKey();
    o.driver.Step();
    EXPECT_TRUE(o.Active("PauseDisplay"));
    EXPECT_FALSE(o.Playing());
    EXPECT_TRUE(o.Active("Overlay/Bar/Pause"));  // the panel is left alone
    // More frames without another key press must not undo the pause; one press counts once.
    o.driver.Steps(3);
    EXPECT_FALSE(o.Playing());
    o.driver.BackKey();
    o.driver.Step();
    EXPECT_FALSE(o.Active("PauseDisplay"));
    EXPECT_TRUE(o.Playing());
}

TEST(DialogControllerTest, PausesUntilTheNextPressAndTakesTheControlsMeanwhile) {
    Overlay o([](Engine& en, ComicControlPanel&) {
        en.CreateObject("Dialog")->AddComponent<DialogController>();
    });
    auto& dialog = *o.Find("Dialog").GetComponent<DialogController>();
    dialog.PauseForDialog();
    EXPECT_FALSE(o.Playing());
    EXPECT_FALSE(o.Active("Overlay/TapArea"));
    o.driver.Steps(5);
    EXPECT_TRUE(dialog.IsPausedForDialog());
    // The press lies away from the centre because any point will do: with the tap area gone, the
    // controller reads the press itself. Playback resumes on the press, before the release.
    o.driver.Press({100, 100});
    o.driver.Step();
    EXPECT_FALSE(dialog.IsPausedForDialog());
    EXPECT_TRUE(o.Playing());
    EXPECT_TRUE(o.Active("Overlay/TapArea"));
    o.driver.Release();
    o.driver.Step();
}

TEST(DialogControllerTest, CompanionsDoNothingWithoutTheOverlay) {
    // There is neither a panel nor a director in this scene, so every companion has to check for
    // them before use. The back key must not even show the pause display, as there is nothing to
    // pause.
    Rig r;
    r.e.catalogue().Add("Scene", [](Engine& en) {
        en.CreateObject("Dialog")->AddComponent<DialogController>();
        en.CreateObject("Toggler")->AddComponent<ComicControlToggler>();
        auto* display = en.CreateObject("PauseDisplay");
        en.CreateObject("Back")->AddComponent<BackButtonPause>()->uiDisplay = display;
    });
    r.e.LoadSceneNow("Scene");
    r.driver.Step();
    r.Find("Dialog").GetComponent<DialogController>()->PauseForDialog();
    r.Find("Toggler").GetComponent<ComicControlToggler>()->DisableComicControl();
    r.Find("Toggler").GetComponent<ComicControlToggler>()->EnableComicControl();
    r.driver.Tap({10, 10});
    r.driver.BackKey();
    r.driver.Step();
    EXPECT_FALSE(r.Active("PauseDisplay"));
    EXPECT_FALSE(r.Find("Back").GetComponent<BackButtonPause>()->IsPaused());
    EXPECT_EQ(r.Lines("error"), std::vector<std::string>{});
}

TEST(ComicControlTogglerTest, TakesAndGivesBackTheControls) {
    Overlay o([](Engine& en, ComicControlPanel&) {
        en.CreateObject("Toggler")->AddComponent<ComicControlToggler>();
    });
    auto& toggler = *o.Find("Toggler").GetComponent<ComicControlToggler>();
    toggler.DisableComicControl();
    EXPECT_FALSE(o.Active("Overlay/TapArea"));
    toggler.EnableComicControl();
    EXPECT_TRUE(o.Active("Overlay/TapArea"));
}

}  // namespace
