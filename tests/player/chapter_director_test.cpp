/*
 * Checks how the chapter's director moves, pauses and resumes its timeline, and which director
 * holds the static reference. Each test loads a scene from the catalogue, calls the director or
 * lets a timeline signal do so, and steps the driver at 60 frames per second so that the
 * timeline's time can be predicted. The rule behind several tests is that a forced jump arms a
 * flag, and the next ordinary jump uses it up without moving.
 */
#include <gtest/gtest.h>

#include "PlayerScenes.h"
#include "player/TimelineJumper.h"

using namespace PlayerTest;
using VEL::Utility::TimelineJumper;

namespace {

struct Chapter : Rig {
    Chapter() {
        e.catalogue().Add("Chapter-1", [](Engine& en) { BuildChapter(en, 100, false); });
        e.catalogue().Add("Chapter-2", [](Engine& en) { BuildChapter(en, 100, false); });
        e.LoadSceneNow("Chapter-1");
        driver.Step();
    }
    // Reads the static reference on each call, because loading another chapter destroys the old
    // director and a kept pointer would dangle.
    ChapterDirector& Director() { return *ChapterDirector::reference; }
    double Now() { return Director().GetCurrentTime(); }
};

TEST(ChapterDirectorTest, OrdinaryJumpKeepsThePlayState) {
    for (bool paused : {false, true}) {
        Chapter c;
        if (paused) c.Director().PauseTimeline();
        c.Director().JumpToTime(12);
        EXPECT_DOUBLE_EQ(c.Now(), 12.0);
        // 30 steps are half a second: a playing timeline gets from 12 to 12.5, a paused one stays
        // at 12.
        c.driver.Steps(30);
        EXPECT_EQ(c.ChapterTimeline().IsPlaying(), !paused);
        EXPECT_NEAR(c.Now(), paused ? 12.0 : 12.5, 1e-6);
    }
}

TEST(ChapterDirectorTest, ForcedJumpPlaysAndSwallowsTheNextOrdinaryJumpOnce) {
    Chapter c;
    c.Director().PauseTimeline();
    c.Director().JumpToTimeForced(30);
    EXPECT_TRUE(c.ChapterTimeline().IsPlaying());
    EXPECT_DOUBLE_EQ(c.Now(), 30.0);
    // Six steps add 0.1 s. The time then stays at 30.1 through the swallowed jump, and the same
    // request made again goes through.
    c.driver.Steps(6);
    c.Director().JumpToTime(50);  // swallowed
    EXPECT_NEAR(c.Now(), 30.1, 1e-6);
    c.Director().JumpToTime(50);
    EXPECT_DOUBLE_EQ(c.Now(), 50.0);

    // Two forced jumps both move; the flag stays armed until one ordinary request.
    c.Director().JumpToTimeForced(10);
    c.Director().JumpToTimeForced(20);
    EXPECT_DOUBLE_EQ(c.Now(), 20.0);
    c.Director().JumpToTime(40);
    EXPECT_DOUBLE_EQ(c.Now(), 20.0);
    c.Director().JumpToTime(40);
    EXPECT_DOUBLE_EQ(c.Now(), 40.0);
}

TEST(ChapterDirectorTest, DelayedResumeRunsLaterAndNeverInAChapterLeftBehind) {
    Chapter c;
    c.Director().PauseTimeline();
    c.Director().Invoke("ResumeTimeline", 0.5f);
    c.driver.RunFor(0.4);
    EXPECT_FALSE(c.ChapterTimeline().IsPlaying());
    c.driver.RunFor(0.2);
    EXPECT_TRUE(c.ChapterTimeline().IsPlaying());

    const Ref<ChapterDirector> first(&c.Director());
    // Left pending on purpose when the chapter changes. The new director is paused below, so a
    // resume that still ran would show up as a playing timeline.
    c.Director().Invoke("ResumeTimeline", 0.5f);
    c.e.LoadSceneNow("Chapter-2");
    ASSERT_TRUE(ChapterDirector::reference);
    EXPECT_FALSE(first) << "the new chapter's director took over from a destroyed one";
    c.Director().PauseTimeline();
    c.driver.RunFor(1);
    EXPECT_FALSE(c.ChapterTimeline().IsPlaying());
    EXPECT_EQ(c.e.PendingInvokeCount(), 0u);
    EXPECT_EQ(c.Lines("error"), std::vector<std::string>{});
}

TEST(ChapterDirectorTest, ASecondDirectorInTheSceneRemovesItsObject) {
    Chapter c;
    auto* extra = c.e.CreateObject("Extra");
    auto* timeline = extra->AddComponent<Timeline>();
    extra->AddComponent<ChapterDirector>()->chapterDirector = timeline;
    // The step removes the whole "Extra" object, not just its component, and the first director
    // keeps the reference.
    c.driver.Step();
    EXPECT_EQ(c.e.FindByPath("Extra"), nullptr);
    EXPECT_EQ(ChapterDirector::reference->gameObject().Name(), "Director");
}

TEST(ChapterDirectorTest, TimelineJumperSignalMakesAnOrdinaryJump) {
    Rig r;
    r.e.catalogue().Add("Chapter-1", [](Engine& en) {
        BuildChapter(en, 100, false);
        auto* jumperObject = en.CreateObject("Jumper");
        auto* jumper = jumperObject->AddComponent<TimelineJumper>();
        jumper->jumpTime = 20;
        const TypeInfo* type = en.registry().Find("VEL.Utility.TimelineJumper");
        auto asset = std::make_shared<TimelineAsset>();
        asset->duration = 100;
        TimelineTrack track;
        track.type = TimelineTrackType::Signal;
        for (double at : {1.0, 21.0}) {
            TimelineSignal signal;
            signal.time = at;
            signal.call.target = Ref<Object>(jumper);
            signal.call.targetType = type;
            signal.call.operation = type->FindOperation("TimelineJump");
            track.signals.push_back(signal);
        }
        asset->tracks.push_back(track);
        en.FindByPath("Director")->GetComponent<Timeline>()->timeline = asset;
    });
    r.e.LoadSceneNow("Chapter-1");
    // The signal at 1 s jumps to 20 and the remaining 0.1 s leads to 20.1. The tolerance of 0.05
    // allows for three frames.
    r.driver.RunFor(1.1);
    EXPECT_NEAR(ChapterDirector::reference->GetCurrentTime(), 20.1, 0.05);

    // After a forced jump the next signal's jump is swallowed.
    ChapterDirector::reference->JumpToTimeForced(20.9f);
    // Playback crosses the signal at 21 s. Since its jump is swallowed, time runs on to 21.1;
    // otherwise it would be back near 20.
    r.driver.RunFor(0.2);
    EXPECT_NEAR(ChapterDirector::reference->GetCurrentTime(), 21.1, 0.05);
}

}  // namespace
