/*
 * Drives the branch choice and the multi-button tap interaction with simulated pointer taps and
 * checks buttons, counts and timeline position. Each rig wires a button's click to TapAction of
 * its element, which reports to the interaction; the interaction turns its buttons on at the start
 * and off at its end. A branch interaction ends on one pick and jumps the timeline without pausing
 * it. A tap interaction ends after as many taps as it has buttons and, if it paused the timeline,
 * resumes it half a second later. Taps before the start do nothing, as the buttons are still off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CinematicScenes.h"
#include "cinematic/BranchUITapElement.h"
#include "cinematic/InteractionBranch.h"
#include "cinematic/InteractionUITap.h"
#include "cinematic/TimelineLooper.h"
#include "cinematic/UITapElement.h"

using namespace CinematicTest;
using VeltraneCinematic::BranchUITapElement;
using VeltraneCinematic::InteractionBranch;
using VeltraneCinematic::InteractionUITap;
using VeltraneCinematic::TimelineLooper;
using VeltraneCinematic::UITapElement;

namespace {

// "Branch" with the choice buttons "Choice1" and "Choice2" (clicks call TapAction with
// their number), jumping to 40 s and 70 s, and a looper "Looper" jumping to 5 s.
struct BranchRig : Rig {
    BranchRig()
        : Rig([](Engine& engine) {
              auto* branch = engine.CreateObject("Branch")->AddComponent<InteractionBranch>();
              branch->branchOneJumpTime = 40;
              branch->branchTwoJumpTime = 70;
              for (int n : {1, 2}) {
                  auto* choice = ButtonElement<BranchUITapElement>(
                      engine, "Choice" + std::to_string(n), {300.0f + 480.0f * (n - 1), 500});
                  const Ref<BranchUITapElement> self(choice);
                  choice->GetComponent<Button>()->onClick.AddListener(
                      [self, n] { self->TapAction(n); });
                  (n == 1 ? branch->branchOneElement : branch->branchTwoElement) = choice;
              }
              engine.CreateObject("Looper")->AddComponent<TimelineLooper>()->jumpTime = 5;
          }) {}
    InteractionBranch& Branch() { return Get<InteractionBranch>("Branch"); }
    bool ButtonOn(int n) { return Get<Button>("Choice" + std::to_string(n)).interactable; }
    // The tap goes through the pointer and the button, so a button that is off swallows it;
    // calling TapAction directly would not ask the button.
    void Tap(int n) { driver.Tap(Centre("Choice" + std::to_string(n))); }
};

TEST(BranchInteractionTest, TheButtonsAreOnOnlyWhileTheChoiceIsOpen) {
    BranchRig r;
    EXPECT_FALSE(r.ButtonOn(1));
    EXPECT_FALSE(r.ButtonOn(2));
    r.Tap(2);  // not started: the button is off
    EXPECT_EQ(r.Branch().SelectedBranch(), 0);

    r.Branch().StartInteraction();
    EXPECT_TRUE(r.Branch().Interactable());
    EXPECT_TRUE(r.ButtonOn(1));
    EXPECT_TRUE(r.ButtonOn(2));
    EXPECT_TRUE(r.Playing());  // the branch interaction never pauses
}

TEST(BranchInteractionTest, TheSecondChoiceJumpsWithoutPausing) {
    BranchRig r;
    r.Branch().StartInteraction();
    r.driver.RunFor(0.5);
    r.Tap(2);
    EXPECT_EQ(r.Branch().SelectedBranch(), 2);
    EXPECT_FALSE(r.Branch().Interactable());
    EXPECT_FALSE(r.ButtonOn(1));
    EXPECT_FALSE(r.ButtonOn(2));
    // The tap's frame jumped to 70 s; the timeline played on through the next frame.
    EXPECT_NEAR(r.Now(), 70 + 1.0 / 60, 1e-6);
    EXPECT_TRUE(r.Playing());
    // False after this branch but true after the first one, where it goes with the next ordinary
    // jump being skipped.
    EXPECT_FALSE(ComicDirector::reference->IsJumpAllowed());
    r.Tap(1);  // no second choice
    EXPECT_EQ(r.Branch().SelectedBranch(), 2);
}

TEST(BranchInteractionTest, TheFirstChoiceJumpsForcedSoTheNextOrdinaryJumpIsIgnoredOnce) {
    BranchRig r;
    r.PageTimeline().Pause();  // a forced jump plays the timeline whatever it was doing
    r.Branch().StartInteraction();
    r.Tap(1);
    EXPECT_EQ(r.Branch().SelectedBranch(), 1);
    EXPECT_FALSE(r.ButtonOn(1));
    EXPECT_TRUE(r.Playing());
    EXPECT_TRUE(ComicDirector::reference->IsJumpAllowed());
    const double afterJump = r.Now();
    // The jump lands on 40 and the last frame of the tap adds 1 / 60 of a second.
    EXPECT_NEAR(afterJump, 40 + 1.0 / 60, 1e-6);

    auto& looper = r.Get<TimelineLooper>("Looper");
    // The first ordinary jump after the forced one is swallowed; the second goes to 5 s.
    looper.TimelineJump();
    EXPECT_DOUBLE_EQ(r.Now(), afterJump);
    looper.TimelineJump();
    EXPECT_DOUBLE_EQ(r.Now(), 5);
}

TEST(BranchInteractionTest, EndingFromOutsideTurnsTheButtonsOffWithoutAJump) {
    BranchRig r;
    r.Branch().StartInteraction();
    const double before = r.Now();
    r.Branch().EndInteraction();
    EXPECT_FALSE(r.Branch().Interactable());
    EXPECT_FALSE(r.ButtonOn(1));
    EXPECT_FALSE(r.ButtonOn(2));
    // No branch was picked, so the end has nowhere to jump to; no frame ran either, so the time
    // matches exactly.
    EXPECT_DOUBLE_EQ(r.Now(), before);
    // A branch picked before the end is jumped to by it.
    r.Branch().StartInteraction();
    r.Branch().SelectBranch(2);
    r.Branch().EndInteraction();
    // The end itself jumps and no frame follows, so the time is exactly 70, without the 1 / 60 s
    // that a tap adds.
    EXPECT_DOUBLE_EQ(r.Now(), 70);
}

TEST(BranchInteractionTest, ANumberThatIsNoBranchSaysSoAndJumpsNowhere) {
    BranchRig r;
    r.Branch().StartInteraction();
    const double before = r.Now();
    // The rig's buttons send only 1 and 2, so a number outside the branches has to be passed in
    // directly.
    r.Get<BranchUITapElement>("Choice1").TapAction(3);
    EXPECT_DOUBLE_EQ(r.Now(), before);
    const Lines errors = r.Texts("error");
    // A fatal check, because errors[0] below must not be read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SelectBranch(3) is outside the branches 1 to 2; the end of the "
                             "interaction jumps nowhere"),
              std::string::npos)
        << errors[0];
}

// "Tap" with three buttons "Tap1".."Tap3".
struct TapRig : Rig {
    explicit TapRig(bool pause)
        : Rig([pause](Engine& engine) {
              auto* tap = engine.CreateObject("Tap")->AddComponent<InteractionUITap>();
              tap->pauseTimelineOnInteraction = pause;
              for (int n = 1; n <= 3; ++n) {
                  auto* element = ButtonElement<UITapElement>(engine, "Tap" + std::to_string(n),
                                                              {200.0f + 300.0f * (n - 1), 800});
                  const Ref<UITapElement> self(element);
                  element->GetComponent<Button>()->onClick.AddListener(
                      [self] { self->TapAction(); });
                  // The length of this list is the number of taps the interaction waits for, here
                  // 3.
                  tap->tapElements.push_back(element);
              }
          }) {}
    InteractionUITap& Tap() { return Get<InteractionUITap>("Tap"); }
    std::vector<bool> ButtonsOn() {
        std::vector<bool> on;
        for (int n = 1; n <= 3; ++n)
            on.push_back(Get<Button>("Tap" + std::to_string(n)).interactable);
        return on;
    }
    void Press(int n) { driver.Tap(Centre("Tap" + std::to_string(n))); }
};

const std::vector<bool> kAllOn{true, true, true}, kAllOff{false, false, false};

TEST(TapInteractionTest, AsManyTapsAsButtonsEndItWhicheverButtonsAreTapped) {
    struct Case {
        const char* what;
        std::vector<int> taps;  // a button number, or 0 for EndInteraction from outside
    };
    // Taps are counted, not buttons: a button stays on after its tap, so 1, 1, 1 ends the
    // interaction just as 3, 1, 2 does.
    const Case cases[] = {
        {"the first button three times", {1, 1, 1}},
        {"each button once", {3, 1, 2}},
        {"an outside end counts as a tap", {2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapRig r(true);
        EXPECT_EQ(r.Tap().MaxGoals(), 3);
        EXPECT_EQ(r.Tap().GoalsReached(), 0);
        EXPECT_EQ(r.ButtonsOn(), kAllOff);
        r.Press(1);  // before the start nothing counts
        EXPECT_EQ(r.Tap().GoalsReached(), 0);

        r.Tap().StartInteraction();
        EXPECT_EQ(r.ButtonsOn(), kAllOn);
        for (size_t i = 0; i < c.taps.size(); ++i) {
            // Checked before each tap, so an end after the first or second would fail here.
            EXPECT_TRUE(r.Tap().Interactable());
            if (c.taps[i] == 0)
                r.Tap().EndInteraction();
            else
                r.Press(c.taps[i]);
            EXPECT_EQ(r.Tap().GoalsReached(), static_cast<int>(i + 1));
        }
        EXPECT_FALSE(r.Tap().Interactable());
        EXPECT_EQ(r.ButtonsOn(), kAllOff);
        r.Press(1);  // the buttons are off: no more taps arrive
        EXPECT_EQ(r.Tap().GoalsReached(), 3);
    }
}

TEST(TapInteractionTest, ThePausedTimelineResumesHalfASecondAfterTheLastTap) {
    TapRig r(true);
    r.Tap().StartInteraction();
    EXPECT_FALSE(r.Playing());
    const double paused = r.Now();
    r.driver.RunFor(1);
    // Only the timeline stands still; the engine's clock ran on for a second.
    EXPECT_DOUBLE_EQ(r.Now(), paused);
    r.Press(1);
    r.Press(2);
    r.Press(3);  // the click comes with the release, in the driver's last frame
    const double tapped = r.e.time();
    // At 0.45 s the resume is still due and at 0.5 s it has run; the delay counts from the last
    // tap, not from the first.
    r.driver.RunUntil(tapped + 0.45);
    EXPECT_FALSE(r.Playing());
    r.driver.RunUntil(tapped + 0.5);
    EXPECT_TRUE(r.Playing());
    EXPECT_EQ(r.Texts("error"), Lines{});
}

TEST(TapInteractionTest, WithoutPausingTheTimelineRunsOnAndNothingIsScheduled) {
    TapRig r(false);
    r.Tap().StartInteraction();
    EXPECT_TRUE(r.Playing());
    for (int n = 1; n <= 3; ++n) r.Press(n);
    EXPECT_EQ(r.ButtonsOn(), kAllOff);
    EXPECT_TRUE(r.Playing());
    // With no pause there is nothing to resume, so the third tap leaves no delayed call behind.
    EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
}

}  // namespace
