/*
 * Checks two sprite-flipping components against one set of expectations, since both are driven
 * through their common base SpriteAnimatorCore. Each playback test builds an Animated scene with
 * its settings in place, advances simulated time with Record, and compares the logged change times
 * or the sprite then shown. Expected times are therefore sums of waits that end on a driver frame.
 * Calls such as Play, Pause and SetActive sit between two Record calls, so they act from the last
 * frame stepped. The final test leaves playback aside and checks the registered type description
 * and its clamping of edited values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EffectsScenes.h"
#include "effects/SpriteAnimator.h"
#include "effects/SpriteSwapAnimator.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Image.h"

using namespace EffectsTest;
using Effects::SpriteAnimatorCore;

namespace {

// Has no general definition, so a type added to Members without its own specialization fails to
// compile as soon as a test needs its texts.
template <class T>
struct Member;
template <>
struct Member<VEL::Utility::SpriteAnimator> {
    static constexpr const char* name = "VEL.Utility.SpriteAnimator";
    static constexpr const char* menu = "VEL/Utility/SpriteAnimator";
    static constexpr const char* groups[4] = {"Sprite Frames", "Anim Settings", "Audio Settings",
                                              "Playback Settings"};
};
template <>
struct Member<Veltrane::SpriteSwapAnimator> {
    static constexpr const char* name = "Veltrane.SpriteSwapAnimator";
    static constexpr const char* menu = "";
    static constexpr const char* groups[4] = {"Sprites", "Animation Settings", "Audio Settings",
                                              "Control Settings"};
};

// An animator on "Anim" (with its image) over `frames` frames, configured before its
// creation callbacks; `changes` records (frame time, index shown) at every sprite change.
template <class T>
struct Animated : Rig {
    SpriteAnimatorCore* anim = nullptr;
    Image* image = nullptr;
    std::vector<std::pair<double, int>> changes;

    // Order matters: `frames` is assigned before `configure` runs, so a test may still replace it,
    // and both come before EndBuild, so the creation callbacks already see the test's values.
    Animated(int frames, const std::function<void(SpriteAnimatorCore&)>& configure = {}) {
        e.BeginBuild();
        GameObject* o = e.CreateObject("Anim");
        anim = Add<T>(o, Member<T>::name);
        anim->frames = Frames(frames);
        if (configure) configure(*anim);
        e.EndBuild();
        image = o->GetComponent<Image>();
    }
    // Looks the image's sprite up among the frames and returns the first match, so the index means
    // something only while the entries differ. Gives -1 when nothing matches, as with an empty
    // list.
    int Shown() const {
        for (size_t i = 0; i < anim->frames.size(); ++i)
            if (anim->frames[i] == image->sprite) return static_cast<int>(i);
        return -1;
    }
    // Runs frames until the time `until`, recording the changes of the image's sprite.
    void Record(double until) {
        // Starts from the sprite on screen now, so a change made between two calls, such as the
        // one Stop causes, is not logged. `changes` is not cleared either: successive calls append
        // to it.
        int last = Shown();
        // The small margin keeps a frame due exactly at `until` from being lost to floating-point
        // rounding; several tests stop right on a change, such as 0.05 or 0.55.
        while (driver.NextFrameTime() < until + 1e-9) {
            driver.Step();
            if (Shown() != last) changes.emplace_back(e.time(), last = Shown());
        }
    }
};

template <class T>
class SpriteAnimatorTest : public ::testing::Test {};
using Members = ::testing::Types<VEL::Utility::SpriteAnimator, Veltrane::SpriteSwapAnimator>;
TYPED_TEST_SUITE(SpriteAnimatorTest, Members);

TYPED_TEST(SpriteAnimatorTest, APassHoldsTheLastFrameUntilItsDuration) {
    Animated<TypeParam> a(10);
    EXPECT_EQ(a.Shown(), 0);
    a.Record(2.0);
    std::vector<std::pair<double, int>> want;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i < 10; ++i) want.emplace_back(pass + 0.05 * i, i);
        // With 10 frames at 0.05 s, frame 9 appears at 0.45; the 0.5 s hold ends at 0.95, and one
        // more interval brings frame 0 at 1.0.
        want.emplace_back(pass + 1.0, 0);  // last frame held 0.5 s
    }
    // Asserted rather than expected, because the loop below indexes both lists by the same `i`.
    ASSERT_EQ(a.changes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(a.changes[i].first, want[i].first, 1e-6) << i;
        EXPECT_EQ(a.changes[i].second, want[i].second) << i;
    }
}

TYPED_TEST(SpriteAnimatorTest, ReducedMotionTurnsTheFramesFourTimesSlower) {
    Animated<TypeParam> a(
        10, [](SpriteAnimatorCore& s) { s.engine().app().settings().reducedMotion = true; });
    a.Record(0.5);
    // Each 0.05 s interval becomes 0.2 s, so the third change would fall at 0.6, after the
    // recording ends.
    ASSERT_EQ(a.changes.size(), 2u);
    EXPECT_NEAR(a.changes[0].first, 0.2, 1e-6);
    EXPECT_NEAR(a.changes[1].first, 0.4, 1e-6);
}

TYPED_TEST(SpriteAnimatorTest, WithoutLoopOnePassEndsOnTheLastFrame) {
    Animated<TypeParam> a(4, [](SpriteAnimatorCore& s) { s.loop = false; });
    a.Record(3);
    EXPECT_EQ(a.Shown(), 3);
    // Four frames give three changes, 1, 2 and 3: the initial frame 0 is not a change, and there
    // is no return to it.
    EXPECT_EQ(a.changes.size(), 3u);
    EXPECT_FALSE(a.anim->IsRoutineRunning("Animate"));
    a.anim->Play();  // another pass from there: frame 0 comes next
    a.Record(3.05);
    EXPECT_EQ(a.Shown(), 0);
}

TYPED_TEST(SpriteAnimatorTest, StartFrameStopPauseAndPlay) {
    Animated<TypeParam> a(6, [](SpriteAnimatorCore& s) { s.startFrame = 3; });
    EXPECT_EQ(a.Shown(), 3);
    a.Record(0.05);
    EXPECT_EQ(a.Shown(), 4);
    a.anim->Pause();
    // Time keeps running while paused; nine intervals pass here without moving the frame.
    a.Record(0.5);
    EXPECT_EQ(a.Shown(), 4);
    a.anim->Play();  // resumes from the paused frame after one interval
    a.Record(0.52);
    EXPECT_EQ(a.Shown(), 4);
    a.Record(0.55);
    EXPECT_EQ(a.Shown(), 5);
    a.anim->Stop();
    // Stop returns to `startFrame`, not to index 0, and does so at once, without another step.
    EXPECT_EQ(a.Shown(), 3);
    EXPECT_EQ(a.anim->CurrentIndex(), 3);
    EXPECT_FALSE(a.anim->IsRoutineRunning("Animate"));
}

TYPED_TEST(SpriteAnimatorTest, PlayTwiceRunsOneRoutine) {
    Animated<TypeParam> a(10);
    a.Record(0.02);
    a.anim->Play();
    a.anim->Play();
    EXPECT_EQ(a.e.RoutineCount(), 1u);
    a.Record(0.2);
    // The last frame stepped before the calls was at 1/60 s. A full interval counted from there
    // gives about 0.0667, where an undisturbed routine would have changed at 0.05.
    EXPECT_NEAR(a.changes.front().first, 0.0167 + 0.05, 1e-3);  // restarted at the call
}

TYPED_TEST(SpriteAnimatorTest, EnablingPlaysAgainFromTheFrameShown) {
    Animated<TypeParam> a(10);
    a.Record(0.1);
    ASSERT_EQ(a.Shown(), 2);
    a.Find("Anim").SetActive(false);
    // Deactivating the object drops its routine, so the later change to frame 3 has to come from a
    // new one started on activation.
    EXPECT_EQ(a.e.RoutineCount(), 0u);
    a.Record(0.5);
    a.Find("Anim").SetActive(true);
    a.Record(0.55);
    EXPECT_EQ(a.Shown(), 3);

    Animated<TypeParam> off(10, [](SpriteAnimatorCore& s) { s.autoStart = false; });
    off.Record(1);
    EXPECT_TRUE(off.changes.empty());
}

TYPED_TEST(SpriteAnimatorTest, ARandomPassLengthIsDrawnEachPass) {
    Animated<TypeParam> a(10, [](SpriteAnimatorCore& s) {
        s.useRandomDuration = true;
        s.duration = 1;
        s.maxDuration = 2;
    });
    a.Record(12);
    std::vector<double> holds;  // from the last frame to frame 0
    // A change to frame 0 directly follows the one to frame 9, so their difference is the hold
    // plus one interval. Starting at 1 keeps `i - 1` valid.
    for (size_t i = 1; i < a.changes.size(); ++i)
        if (a.changes[i].second == 0) holds.push_back(a.changes[i].first - a.changes[i - 1].first);
    // Passes last at most about 2 s, so 12 s leaves room for at least five complete ones.
    ASSERT_GE(holds.size(), 5u);
    bool differ = false;
    for (double h : holds) {
        // The hold of 0.5..1.5 s, then one interval to frame 0 (within a frame).
        EXPECT_GE(h, 0.55 - 1e-6);
        EXPECT_LE(h, 1.55 + 1.0 / 60);
        differ |= std::abs(h - holds[0]) > 1e-6;
    }
    EXPECT_TRUE(differ);
}

TYPED_TEST(SpriteAnimatorTest, AShortDurationMeansNoHold) {
    Animated<TypeParam> a(4, [](SpriteAnimatorCore& s) { s.duration = 0.01f; });
    a.Record(0.5);
    // Frame 3 at 0.15, a hold ending at the next frame, frame 0 one interval later.
    ASSERT_GE(a.changes.size(), 4u);
    // Four frames need 0.2 s, far more than the 0.01 s duration, so no time is left to hold. The
    // wait still costs one driver frame, giving about 0.2167.
    EXPECT_NEAR(a.changes[3].first, 0.15 + 1.0 / 60 + 0.05, 1e-6);
    EXPECT_EQ(a.changes[3].second, 0);
}

TYPED_TEST(SpriteAnimatorTest, OneFrameWithSoundClicksEveryPass) {
    Animated<TypeParam> a(1, [](SpriteAnimatorCore& s) {
        s.useAudio = true;
        s.frameChangeClip = Clip("click.wav");
        s.duration = 0.5f;
    });
    AudioSource* player = a.anim->AudioPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->loop);
    EXPECT_FALSE(player->playOnAwake);
    EXPECT_FLOAT_EQ(player->volume, 0.3f);
    a.Record(1.2);
    // The only frame follows itself, so `changes` cannot reveal the passes; the audio trace lines
    // below count them instead.
    EXPECT_EQ(a.Shown(), 0);
    // Passes of 0.5 s: a click at 0.05, 0.55 and 1.05 s.
    EXPECT_EQ(a.Lines("audio"), std::vector<std::string>(3, "play Anim click.wav"));

    Animated<TypeParam> quiet(2);
    EXPECT_EQ(quiet.anim->AudioPlayer(), nullptr);
    EXPECT_EQ(quiet.anim->gameObject().template GetComponent<AudioSource>(), nullptr);
}

TYPED_TEST(SpriteAnimatorTest, NoFramesShowsNothingAndNeverFails) {
    Animated<TypeParam> a(0);
    // A full second is played so that the routine, not just creation, meets the empty list.
    a.Record(1);
    EXPECT_EQ(a.image->sprite, nullptr);
    EXPECT_EQ(a.anim->GetNextFrame(), nullptr);
    EXPECT_EQ(a.Lines("error"), std::vector<std::string>{});
}

TYPED_TEST(SpriteAnimatorTest, RegisteredWithItsOwnGroupsAndTheFieldTexts) {
    const TypeInfo* type = Registry().Find(Member<TypeParam>::name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->menuPath, Member<TypeParam>::menu);
    const char* names[] = {"frames",      "timeBetweenFrames", "duration",
                           "maxDuration", "useRandomDuration", "frameChangeClip",
                           "audioVolume", "useAudio",          "autoStart",
                           "loop",        "startFrame"};
    // Indexes into Member's `groups`, one entry per name above. Both lists follow registration
    // order, so inserting or moving a field means changing both.
    const int group[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    ASSERT_EQ(type->fields.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(type->fields[i].name, names[i]);
        EXPECT_EQ(type->fields[i].group, Member<TypeParam>::groups[group[i]]) << names[i];
    }
    EXPECT_EQ(type->FindField("timeBetweenFrames")->description,
              "The time (in secs) to wait in between frames");
    EXPECT_EQ(type->FindField("duration")->description,
              "The duration (in secs) of the entire animation. If duration is more than the "
              "combined frame wait time, the last frame is continued");
    EXPECT_EQ(type->FindField("maxDuration")->description,
              "The max duration (in secs) of the entire animation.(Only used if "
              "useRandomDuration is enabled)");
    EXPECT_EQ(type->FindField("useRandomDuration")->description,
              "If enabled, this chooses a random duration between 'duration' & 'maxDuration' "
              "and continues the last frame accordingly");
    for (const char* op : {"Play", "Pause", "Stop"}) EXPECT_NE(type->FindOperation(op), nullptr);

    // Editor rule: the pass lasts at least all frames; startFrame inside the frames.
    TypeParam s;
    s.frames = Frames(10);
    s.duration = 0.2f;
    s.startFrame = 12;
    type->validate(&s);
    // Ten frames at 0.05 s need 0.5 s, so 0.2 is raised to that.
    EXPECT_FLOAT_EQ(s.duration, 0.5f);
    // An index past the end goes to the last frame, 12 to 9 here; a negative one goes to 0 below.
    EXPECT_EQ(s.startFrame, 9);
    s.startFrame = -1;
    s.maxDuration = 0;
    type->validate(&s);
    EXPECT_EQ(s.startFrame, 0);
    // Validation leaves `maxDuration` alone even when it is below `duration`.
    EXPECT_FLOAT_EQ(s.maxDuration, 0);
}

}  // namespace
