/*
 * Checks the hand-over between story and phone. Starting an interaction disables the comic
 * controls and, if so configured, pauses the timeline; ending it enables the controls at once and
 * resumes the timeline through a delayed call. The tests read the control panel, the timeline and
 * the number of pending calls, with variants without pausing and without a panel.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"

using namespace PhoneTest;

namespace {

size_t BannersShown(const Rig& r) {
    size_t n = 0;
    // Adds the result of the comparison as 0 or 1; the prefix must stand at the very start of the
    // line.
    for (const auto& l : r.Lines("log")) n += l.rfind("Animating Notification - ", 0) == 0;
    return n;
}

TEST(InteractionPhoneTest, HandsThePhoneOverAndResumesTheTimelineAfterTheDelay) {
    Rig r;
    Timeline& timeline = *r.p.timeline;
    InteractionPhone& interaction = *r.p.interaction;
    EXPECT_FALSE(interaction.Interactable());
    EXPECT_EQ(r.p.controller->InteractionController(), &interaction);
    r.driver.RunFor(1);

    interaction.StartInteraction();
    EXPECT_TRUE(interaction.Interactable());
    EXPECT_FALSE(ComicControlPanel::reference->IsControlEnabled());
    EXPECT_FALSE(timeline.IsPlaying());
    EXPECT_EQ(BannersShown(r), 1u);  // the first hand-over repeats the last banner
    const double pausedAt = timeline.time();

    r.driver.RunFor(2);
    interaction.EndInteraction();
    EXPECT_FALSE(interaction.Interactable());
    EXPECT_TRUE(ComicControlPanel::reference->IsControlEnabled());
    EXPECT_FALSE(timeline.IsPlaying());
    const double endedAt = r.e.time();
    // The delay is half a second: at 0.45 s the timeline still rests, at 0.5 s it plays.
    r.driver.RunUntil(endedAt + 0.45);
    EXPECT_FALSE(timeline.IsPlaying());
    r.driver.RunUntil(endedAt + 0.5);
    EXPECT_TRUE(timeline.IsPlaying());
    // A delay only: the playhead goes on from where it was paused.
    EXPECT_LE(timeline.time(), pausedAt + r.driver.DeltaTime() + 1e-9);

    // Later hand-overs do not repeat the banner.
    interaction.StartInteraction();
    EXPECT_EQ(BannersShown(r), 1u);
    EXPECT_TRUE(r.Lines("error").empty());
}

TEST(InteractionPhoneTest, WithoutPausingTheTimelinePlaysOnAndNothingIsScheduled) {
    Rig r([](Phone& p) { p.interaction->pauseTimelineOnInteraction = false; });
    r.p.interaction->StartInteraction();
    EXPECT_FALSE(ComicControlPanel::reference->IsControlEnabled());
    r.driver.RunFor(1);
    EXPECT_TRUE(r.p.timeline->IsPlaying());
    r.p.interaction->EndInteraction();
    EXPECT_TRUE(ComicControlPanel::reference->IsControlEnabled());
    // A timeline that was not paused needs no resumption, so no delayed call may be left waiting.
    EXPECT_EQ(r.e.PendingInvokeCount(), 0u);
}

TEST(InteractionPhoneTest, EachEndEnablesTheControlsAndSchedulesAResumption) {
    Rig r;
    r.p.interaction->StartInteraction();
    r.p.interaction->EndInteraction();
    // Disabled again by hand, so that the second end has something to enable and cannot pass on
    // the first one's effect.
    ComicControlPanel::reference->DisableControls();
    r.p.interaction->EndInteraction();
    EXPECT_TRUE(ComicControlPanel::reference->IsControlEnabled());
    // Two ends leave two waiting calls; the second neither replaces the first nor is dropped.
    EXPECT_EQ(r.e.PendingInvokeCount(), 2u);
    EXPECT_TRUE(ChapterDirector::reference->IsInvoking("ResumeTimeline"));
}

TEST(InteractionPhoneTest, WorksWithoutAControlPanel) {
    Rig r({}, 1, /*withPanel=*/false);
    r.p.interaction->StartInteraction();
    EXPECT_FALSE(r.p.timeline->IsPlaying());
    r.p.interaction->EndInteraction();
    // 0.6 s outlasts the half-second delay, so the pause and the resumption are both seen to work
    // with no panel.
    r.driver.RunFor(0.6);
    EXPECT_TRUE(r.p.timeline->IsPlaying());
    EXPECT_TRUE(r.Lines("error").empty());
}

}  // namespace
