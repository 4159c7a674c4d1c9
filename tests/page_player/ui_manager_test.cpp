/*
 * Drives the comic page overlay in a headless engine together with a page sequencer, a book and a
 * loader. BuildPage makes one page scene, and the fixture registers it under two page names. A
 * test opens a page through the book, sends taps by canvas position or calls the handlers
 * directly, then reads flags, active objects and animator triggers. The overlay and sequencer
 * belong to the page scene, so a page has to be open before UI() or Sequencer() is used. Trigger
 * counts come from the trace and run from its last clearing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionScenes.h"
#include "TestControllers.h"
#include "page_player/ComicBookManager.h"
#include "page_player/ComicPageManager.h"
#include "page_player/ComicsUIManager.h"
#include "page_player/PreloadManager.h"

using namespace InteractionTest;

namespace {

// Hidden <-> Shown: "Show" shows, "Close" and "Hide" hide.
AnimatorControllerPtr ScreenController() {
    // Built on the first call and shared by the overlay's panels and the loader. It takes both
    // closing triggers because the panels are closed with "Close" and the loader with "Hide".
    static const AnimatorControllerPtr controller =
        TestKit::ShowHideController({"Show"}, {"Close", "Hide"});
    return controller;
}

Button* AddButton(Engine& e, const std::string& name, GameObject* parent, Vec2 at) {
    GameObject* o = Box(e, name, parent, at, {100, 100});
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
}

// A page scene: "Page" (the sequencer over three bare panels, each moving on at its pre-end
// point) and "Overlay" (the ComicsUIManager) with its panels and buttons, each button bound
// to its handler as scene data binds it. Canvas positions of the buttons: the control bar
// at y 150 (Play/Pause 140, Rewind 340, Forward 540, Menu 740, Settings 940), the menu
// question at y 960 (Yes 390, No 690), the end panel at y 1760 (Prev 340, Next 740).
void BuildPage(Engine& e) {
    GameObject* page = e.CreateObject("Page");
    auto* sequencer = page->AddComponent<ComicPageManager>();
    // Both call times are PRE_END, so EndPage can walk to the end of the page with
    // NotifyPanelPreEnd calls alone.
    for (int i = 0; i < 3; ++i)
        sequencer->comicPanels.push_back({e.CreateObject("Panel" + std::to_string(i), page),
                                          nullptr, FrameCallTime::PRE_END, FrameCallTime::PRE_END});

    GameObject* overlay = Box(e, "Overlay", nullptr, {540, 960}, {1080, 1920});
    auto* ui = overlay->AddComponent<ComicsUIManager>();
    // The click listeners outlive this function, so they copy this reference and the handler
    // pointer instead of capturing locals by reference. The overlay must still exist when a button
    // is clicked, as the listener calls through the reference unchecked.
    const Ref<ComicsUIManager> self(ui);
    auto bind = [&](Button* button, void (ComicsUIManager::*handler)()) {
        button->onClick.AddListener([self, handler] { (self.Get()->*handler)(); });
        return button;
    };
    auto panel = [&](const char* name, Vec2 at) {
        GameObject* o = Box(e, name, overlay, at, {1080, 200});
        o->AddComponent<Animator>()->controller = ScreenController();
        o->SetActive(false);  // the overlay activates its panels at set-up
        return o;
    };

    // Offsets add up from the parent: the overlay's centre (540, 960) plus (0, -810) puts the bar
    // at (540, 150), and Play at -400 from there lands on x 140.
    GameObject* controls = panel("Controls", {0, -810});
    ui->controlPanelGO = controls;
    // Play and Pause share one position. Only one of them is active at a time, so a tap on
    // kPlayPause reaches whichever is showing.
    Button* play =
        bind(AddButton(e, "Play", controls, {-400, 0}), &ComicsUIManager::PlayButtonPress);
    Button* pause =
        bind(AddButton(e, "Pause", controls, {-400, 0}), &ComicsUIManager::PauseButtonPress);
    // These two are handed over as objects because they are switched by activation; the rewind,
    // forward and page buttons are handed over as Button because their `interactable` flag
    // changes.
    ui->playButtonGO = &play->gameObject();
    ui->pauseButtonGO = &pause->gameObject();
    ui->rewindButton =
        bind(AddButton(e, "Rewind", controls, {-200, 0}), &ComicsUIManager::RewindButtonPress);
    ui->forwardButton =
        bind(AddButton(e, "Forward", controls, {0, 0}), &ComicsUIManager::ForwardButtonPress);
    bind(AddButton(e, "Menu", controls, {200, 0}), &ComicsUIManager::MenuButtonPress);
    bind(AddButton(e, "Settings", controls, {400, 0}), &ComicsUIManager::SettingsButtonPress);

    GameObject* question = panel("MenuQuestion", {0, 0});
    ui->menuNotificationGO = question;
    bind(AddButton(e, "Yes", question, {-150, 0}), &ComicsUIManager::MenuNotificationYesPress);
    bind(AddButton(e, "No", question, {150, 0}), &ComicsUIManager::MenuNotificationNoPress);

    GameObject* end = panel("EndPanel", {0, 800});
    ui->pageEndPanelGO = end;
    ui->prevPageButton =
        bind(AddButton(e, "Prev", end, {-200, 0}), &ComicsUIManager::PrevPageButtonPress);
    ui->nextPageButton =
        bind(AddButton(e, "Next", end, {200, 0}), &ComicsUIManager::NextPageButtonPress);
}

// The panels are 200 high, so y 1300 falls between the menu question (860 to 1060) and the end
// panel (1660 to 1860).
constexpr Vec2 kEmpty{540, 1300};  // no UI under it
constexpr Vec2 kPlayPause{140, 150}, kForward{540, 150}, kMenu{740, 150}, kSettings{940, 150};
constexpr Vec2 kYes{390, 960}, kNo{690, 960}, kNext{740, 1760};

// The book of two pages with its loader, kept alive from the scene "Boot"; a test opens a
// page through the book and waits until it has started.
struct Overlay : ::testing::Test {
    Rig rig;

    void SetUp() override {
        // These names must match the book's pageNames below and the name that Open() puts
        // together.
        rig.e.catalogue().Add("ComicsPage-1", BuildPage);
        rig.e.catalogue().Add("ComicsPage-2", BuildPage);
        rig.e.catalogue().Add("2-MainMenu", [](Engine& e) { e.CreateObject("Menu"); });
        rig.Show("Boot", [](Engine& e) {
            GameObject* loader = e.CreateObject("Loader");
            loader->AddComponent<Animator>()->controller = ScreenController();
            loader->AddComponent<PreloadManager>();
            e.CreateObject("Book")->AddComponent<ComicBookManager>()->pageNames = {"ComicsPage-1",
                                                                                   "ComicsPage-2"};
        });
    }
    // `page` counts from 1, while the book's CurrentPageIndex() counts from 0.
    void Open(int page) {
        ComicBookManager::reference->OpenPage(page);
        const std::string name = "ComicsPage-" + std::to_string(page);
        // The scene name is tested first, so UI() is looked up only once the wanted page is
        // active. The second half waits until the overlay accepts taps.
        rig.RunUntil(
            [&] { return rig.e.ActiveScene()->name == name && UI().IsControlsInteractable(); });
        // Drops the triggers of the opening itself, such as the end panel's "Close", so that a
        // test counts only what it causes.
        rig.e.trace().ClearLines();
    }
    // Looked up by path at each call, so after a page change it gives the new page's overlay.
    // Don't hold the result across a change of page.
    ComicsUIManager& UI() { return rig.Get<ComicsUIManager>("Overlay"); }
    ComicPageManager& Sequencer() { return *ComicPageManager::reference; }
    Button& ButtonAt(const std::string& path) { return rig.Get<Button>(path); }
    bool Active(const std::string& path) { return rig.Find(path).ActiveSelf(); }
    // The trace text is the path, a space and the trigger, as in "Overlay/Controls Show".
    size_t Triggered(const std::string& path, const std::string& trigger) {
        return rig.Count("anim", path + " " + trigger);
    }
    // The last panel reaches its point: the page ends.
    void EndPage() {
        // Starts from the current panel: at panel 0 it notifies 0, 1 and 2, at panel 2 only 2. No
        // frame runs in between, so the time read after it is the time of the page end.
        for (int i = Sequencer().CurrentPanelIndex(); i < 3; ++i) Sequencer().NotifyPanelPreEnd(i);
    }
    void TearDown() override { EXPECT_TRUE(rig.Lines("error").empty()); }
};

TEST_F(Overlay, SetUpWaitsForThePage) {
    // Open() is not used here, since it would wait past the state under test and clear the "Close"
    // trigger counted at the end.
    ComicBookManager::reference->OpenPage(1);
    rig.RunUntil([&] { return rig.e.ActiveScene()->name == "ComicsPage-1"; });
    rig.driver.Step();
    EXPECT_FALSE(rig.e.input().multiTouchEnabled);
    EXPECT_FALSE(Active("Overlay/Controls/Play"));
    EXPECT_TRUE(Active("Overlay/Controls/Pause"));
    for (const char* panel : {"Overlay/Controls", "Overlay/MenuQuestion", "Overlay/EndPanel"})
        EXPECT_TRUE(Active(panel)) << panel;
    EXPECT_FALSE(UI().IsControlsInteractable());
    rig.driver.Tap(kEmpty);
    EXPECT_FALSE(UI().IsControlsOpen()) << "taps wait for the page to start";

    rig.RunUntil([&] { return UI().IsControlsInteractable(); });
    EXPECT_EQ(Triggered("Overlay/EndPanel", "Close"), 1u) << "a new page hides the end panel";
}

TEST_F(Overlay, ATapOnThePageTogglesTheControlsButATapOnTheUIDoesNot) {
    Open(1);
    rig.driver.Tap(kEmpty);
    EXPECT_TRUE(UI().IsControlsOpen());
    EXPECT_EQ(Triggered("Overlay/Controls", "Show"), 1u);
    EXPECT_FALSE(ButtonAt("Overlay/Controls/Rewind").interactable) << "first panel";
    EXPECT_TRUE(ButtonAt("Overlay/Controls/Forward").interactable);

    // Settings is used because its handler leaves the controls open, whereas Menu closes them by
    // itself.
    rig.driver.Tap(kSettings);
    EXPECT_TRUE(UI().IsControlsOpen()) << "over a button: no toggle";
    rig.driver.Tap(kEmpty);
    EXPECT_FALSE(UI().IsControlsOpen());
    EXPECT_EQ(Triggered("Overlay/Controls", "Close"), 1u);

    // Only a touch that begins as the first touch counts.
    rig.driver.Press(kEmpty, 0);
    rig.driver.Step();
    EXPECT_TRUE(UI().IsControlsOpen());
    // Finger 1 lands on another empty spot while finger 0 is still down, so a toggle here could
    // only come from the second touch.
    rig.driver.Press({300, 1300}, 1);
    rig.driver.Step();
    rig.driver.Release(1);
    rig.driver.Step();
    EXPECT_TRUE(UI().IsControlsOpen()) << "a second finger does not toggle";
    rig.driver.Release(0);
    rig.driver.Step();
    EXPECT_TRUE(UI().IsControlsOpen());
}

TEST_F(Overlay, TheControlsCloseThemselvesAfterTheirTimeWithoutAPress) {
    Open(1);
    struct Case {
        double pressAt;  // < 0: no press
        double closesAt;
    };
    // The limit is 3 s, and a press starts it again: a press at 2 s moves the closing to 2 + 3 = 5
    // s. Each case ends with the controls closed, so the next tap opens them again.
    for (const Case c : {Case{-1, 3}, Case{2, 5}}) {
        SCOPED_TRACE(c.pressAt);
        rig.e.trace().ClearLines();
        rig.driver.Tap(kEmpty);
        // Tap() has already run a frame past the press when it returns, so one frame is taken off.
        const double opened = rig.e.time() - rig.driver.DeltaTime();  // the press frame
        ASSERT_TRUE(UI().IsControlsOpen());
        if (c.pressAt >= 0) {
            rig.driver.RunUntil(opened + c.pressAt);
            // Called directly, so no frame passes before the check and the duration is exactly 0.
            UI().SettingsButtonPress();
            EXPECT_EQ(UI().ControlOpenDuration(), 0);
        }
        const double closed = rig.RunUntil([&] { return !UI().IsControlsOpen(); });
        // The tolerance is one and a half frames, 0.025 s.
        EXPECT_NEAR(closed - opened, c.closesAt, 1.5 / 60);
        EXPECT_EQ(Triggered("Overlay/Controls", "Close"), 1u);
    }
}

TEST_F(Overlay, MenuThenNoKeepsThePagePausedAndReopensTheControls) {
    Open(1);
    rig.driver.Tap(kEmpty);
    rig.driver.Tap(kMenu);
    EXPECT_EQ(Triggered("Overlay/MenuQuestion", "Show"), 1u);
    EXPECT_FALSE(UI().IsControlsOpen());
    EXPECT_TRUE(Active("Overlay/Controls/Play"));
    EXPECT_FALSE(Active("Overlay/Controls/Pause"));

    rig.driver.Tap(kNo);
    EXPECT_EQ(Triggered("Overlay/MenuQuestion", "Close"), 1u);
    EXPECT_TRUE(UI().IsControlsOpen());
    EXPECT_TRUE(Active("Overlay/Controls/Play")) << "still paused";

    // Play is the active button at this spot now, so the tap resumes the page and swaps the two
    // back.
    rig.driver.Tap(kPlayPause);
    EXPECT_FALSE(Active("Overlay/Controls/Play"));
    EXPECT_TRUE(Active("Overlay/Controls/Pause"));
    EXPECT_EQ(rig.e.ActiveScene()->name, "ComicsPage-1");
}

TEST_F(Overlay, MenuThenYesLoadsTheMainMenuBehindTheLoadingScreen) {
    Open(1);
    // The direct call saves opening the controls first; only the answer has to go through a tap.
    UI().MenuButtonPress();
    rig.driver.Tap(kYes);
    EXPECT_EQ(Triggered("Loader", "Show"), 1u);
    rig.RunUntil([&] { return rig.e.ActiveScene()->name == "2-MainMenu"; });
    // The loader comes from "Boot" and outlives both scene changes, so its "Hide" can be awaited
    // after the menu scene has become active.
    rig.RunUntil([&] { return Triggered("Loader", "Hide") == 1; });
}

TEST_F(Overlay, RewindAndForwardFollowTheCurrentPanel) {
    Open(1);
    rig.driver.Tap(kEmpty);
    rig.driver.Tap(kForward);
    EXPECT_EQ(Sequencer().CurrentPanelIndex(), 1);
    EXPECT_TRUE(ButtonAt("Overlay/Controls/Rewind").interactable);
    EXPECT_TRUE(ButtonAt("Overlay/Controls/Forward").interactable);
    EXPECT_TRUE(Active("Overlay/Controls/Play")) << "a forward pauses the page";

    // A direct call runs no frame, so the check below shows that the button is disabled within the
    // handler call and not in a later update.
    UI().ForwardButtonPress();
    EXPECT_EQ(Sequencer().CurrentPanelIndex(), 2);
    EXPECT_FALSE(ButtonAt("Overlay/Controls/Forward").interactable) << "at once, at the last panel";

    UI().RewindButtonPress();
    UI().RewindButtonPress();
    EXPECT_EQ(Sequencer().CurrentPanelIndex(), 0);
    EXPECT_FALSE(ButtonAt("Overlay/Controls/Rewind").interactable);
    EXPECT_TRUE(ButtonAt("Overlay/Controls/Forward").interactable);
}

TEST_F(Overlay, ThePageEndShowsTheEndPanelForThePagesAround) {
    struct Case {
        int page;
        bool prev, next;
    };
    // With two pages, page 1 has only a next page and page 2 only a previous one. The second case
    // opens page 2 from the ended page 1, and Open() clears the first case's "Show".
    for (const Case c : {Case{1, false, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.page);
        Open(c.page);
        // Opens the controls so that the page end has something to close.
        rig.driver.Tap(kEmpty);
        ASSERT_TRUE(UI().IsControlsOpen());

        EndPage();
        const double ended = rig.e.time();
        EXPECT_FALSE(UI().IsControlsOpen());
        EXPECT_FALSE(UI().IsControlsInteractable());
        rig.driver.Tap(kEmpty);
        EXPECT_FALSE(UI().IsControlsOpen()) << "taps stop counting";

        const double shown =
            rig.RunUntil([&] { return Triggered("Overlay/EndPanel", "Show") == 1; });
        // The end panel follows the page end by 2 s, give or take one frame and a rounding margin.
        EXPECT_NEAR(shown - ended, 2, 1.0 / 60 + 1e-6);
        EXPECT_EQ(ButtonAt("Overlay/EndPanel/Prev").interactable, c.prev);
        EXPECT_EQ(ButtonAt("Overlay/EndPanel/Next").interactable, c.next);
    }
}

TEST_F(Overlay, NextPageOpensTheFollowingPageWhoseOverlayTakesOver) {
    Open(1);
    EndPage();
    rig.RunUntil([&] { return Triggered("Overlay/EndPanel", "Show") == 1; });
    rig.driver.Tap(kNext);
    rig.RunUntil([&] {
        return rig.e.ActiveScene()->name == "ComicsPage-2" && UI().IsControlsInteractable();
    });
    EXPECT_EQ(ComicBookManager::reference->CurrentPageIndex(), 1);
    // The event is static and outlives the scenes, so a listener left by page 1 would make the
    // count 2.
    EXPECT_EQ(ComicPageManager::OnComicPageNew.Count(), 1u) << "the old overlay stopped listening";
    rig.driver.Tap(kEmpty);
    EXPECT_TRUE(UI().IsControlsOpen());
}

}  // namespace
