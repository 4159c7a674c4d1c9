/*
 * Checks when the music plays and how loud it is while it fades, frame by frame. The manager takes
 * the source's volume as its ceiling at set-up; StartMusic plays the clip and raises the volume
 * from 0 in a routine, StopMusic lowers it and stops the player at silence. A request with
 * something to fade takes its first volume step inside the call and replaces a fade still running.
 * The tests find the routines by name and read the volume from the source that the manager drives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CinematicScenes.h"
#include "cinematic/MusicManager.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"

using namespace CinematicTest;
using VeltraneCinematic::MusicManager;

namespace {

constexpr double kFrame = 1.0 / 60;

// "Music": an audio source of `volume` and the music manager with a looping clip.
struct MusicRig : Rig {
    explicit MusicRig(float volume)
        : Rig([volume](Engine& engine) {
              GameObject* o = engine.CreateObject("Music");
              o->AddComponent<AudioSource>()->volume = volume;
              auto* music = o->AddComponent<MusicManager>();
              auto clip = std::make_shared<AudioClip>();
              clip->path = "audio/theme.ogg";
              clip->name = "theme.ogg";
              clip->length = 30;
              music->music = clip;
              music->doLoop = true;
          }) {}
    MusicManager& Music() { return Get<MusicManager>("Music"); }
    AudioSource& Player() { return Get<AudioSource>("Music"); }
    bool Fading() {
        return Music().IsRoutineRunning("FadeIn") || Music().IsRoutineRunning("FadeOut");
    }
    // Frames until no fade runs any more (the frame in which the routine ended counts).
    int FramesUntilDone() {
        int frames = 0;
        // The cap ends the loop for a fade that never finishes; the longest one here takes 3 s,
        // about 180 frames.
        while (Fading() && frames < 1000) {
            driver.Step();
            ++frames;
        }
        return frames;
    }
};

TEST(MusicManagerTest, SetUpTakesTheSourcesVolumeAndHandsItTheClip) {
    MusicRig r(0.8f);
    EXPECT_FLOAT_EQ(r.Music().MaxVolume(), 0.8f);
    EXPECT_EQ(r.Player().clip, r.Music().music);
    EXPECT_TRUE(r.Player().loop);
    EXPECT_FALSE(r.Player().playOnAwake);
    EXPECT_FALSE(r.Player().isPlaying());
}

TEST(MusicManagerTest, FadesLastAsTheirTimePlusOneScaledByTheTargetVolume) {
    struct Case {
        const char* what;
        float volume;
        bool fadeOutFromFull;  // start from the end of a fade-in, then StopMusic
        float fadeTime;
        double seconds;    // how long the fade runs
        double firstStep;  // the volume after the step taken at the call
    };
    // A fade-in rises by 1 / (time + 1) a second whatever its target, so time 1 reaches 0.5 after
    // 0.5 * 2 = 1 s. A fade-out falls by the full volume / (time + 1) a second, so time 2 takes 3
    // s from 0.5, with a first step of 0.5 / 60 / 3.
    const Case cases[] = {
        {"fade-in of 0 to full volume", 1, false, 0, 1, kFrame},
        {"fade-in of 1 to half volume", 0.5f, false, 1, 1, kFrame / 2},
        {"fade-out of 2 from half volume", 0.5f, true, 2, 3, 0.5 - 0.5 * kFrame / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicRig r(c.volume);
        r.driver.Step();
        if (c.fadeOutFromFull) {
            r.Music().StartMusic(0);
            r.FramesUntilDone();
            r.Music().StopMusic(c.fadeTime);
        } else {
            r.Music().StartMusic(c.fadeTime);
        }
        EXPECT_NEAR(r.Player().volume, c.firstStep, 1e-5);
        EXPECT_TRUE(r.Player().isPlaying());
        const int frames = r.FramesUntilDone();
        // The step at the call plus one a frame; the end is seen one check later.
        EXPECT_NEAR(frames * kFrame, c.seconds, 2.5 * kFrame);
        EXPECT_EQ(r.Player().isPlaying(), !c.fadeOutFromFull);
        // A fade-out lands on 0, while a fade-in may end up to one step from its target.
        if (c.fadeOutFromFull)
            EXPECT_FLOAT_EQ(r.Player().volume, 0);
        else
            EXPECT_NEAR(r.Player().volume, c.volume, 1.0 / (60.0 * (c.fadeTime + 1)));
    }
}

TEST(MusicManagerTest, StoppingBeforeAnyStartStopsAtOnce) {
    MusicRig r(1);
    r.Music().StopMusic(2);
    EXPECT_FALSE(r.Fading());
    EXPECT_FALSE(r.Player().isPlaying());
    EXPECT_EQ(r.Texts("audio"), Lines{});
}

TEST(MusicManagerTest, TheLatestRequestWins) {
    MusicRig r(1);
    r.Music().StartMusic(0);
    r.driver.RunFor(0.5);
    const float reached = r.Music().CurrentVolume();
    // Thirty frames and the step at the call make 31 / 60, about 0.517.
    EXPECT_NEAR(reached, 0.5 + kFrame, 1e-4);

    // A fade-out during the fade-in starts from the volume reached.
    r.Music().StopMusic(1);
    EXPECT_FALSE(r.Music().IsRoutineRunning("FadeIn"));
    // The step is the source's full volume of 1 / 60 / 2, not a share of the 0.517 reached.
    EXPECT_NEAR(r.Music().CurrentVolume(), reached - kFrame / 2, 1e-5);
    r.driver.RunFor(0.25);
    EXPECT_TRUE(r.Music().IsRoutineRunning("FadeOut"));

    // A fade-in during the fade-out restarts the clip and the volume from 0.
    r.e.trace().ClearLines();
    r.Music().StartMusic(0);
    EXPECT_FALSE(r.Music().IsRoutineRunning("FadeOut"));
    EXPECT_EQ(r.Texts("audio"), Lines{"play Music theme.ogg"});
    EXPECT_NEAR(r.Player().volume, kFrame, 1e-5);
    EXPECT_NEAR(r.FramesUntilDone() * kFrame, 1, 2.5 * kFrame);
}

TEST(MusicManagerTest, ASilentSourceStartsTheClipAndEndsTheFadeAtOnce) {
    MusicRig r(0);
    r.Music().StartMusic(2);
    // The target of 0 is met at the first check, so the routine is over before the call returns;
    // the player runs on because only a fade-out stops it.
    EXPECT_FALSE(r.Fading());
    EXPECT_TRUE(r.Player().isPlaying());
    EXPECT_FLOAT_EQ(r.Player().volume, 0);
    EXPECT_EQ(r.Texts("audio"), Lines{"play Music theme.ogg"});
}

TEST(MusicManagerTest, ANegativeFadeTimeCountsAsZero) {
    MusicRig r(1);
    r.Music().StartMusic(-5);
    EXPECT_NEAR(r.FramesUntilDone() * kFrame, 1, 2.5 * kFrame);
    // Unclamped, -0.5 + 1 would give a fade of half a second, so a full second shows that the time
    // was raised to 0.
    r.Music().StopMusic(-0.5f);
    EXPECT_NEAR(r.FramesUntilDone() * kFrame, 1, 2.5 * kFrame);
    EXPECT_FALSE(r.Player().isPlaying());
}

}  // namespace

TEST(MusicManagerTest, ASourceThatNamesAClipAndPlaysOnAwakeStaysSilentUntilStartMusic) {
    // The set-up must win in both orders, whether the source with its playOnAwake is there before
    // the manager or joins after it.
    for (bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst ? "source before the manager" : "manager before the source");
        Rig r;
        r.e.catalogue().Add("Page", [sourceFirst](Engine& e) {
            GameObject* o = e.CreateObject("Music");
            auto clip = std::make_shared<AudioClip>();
            clip->name = "theme.wav";
            clip->length = 30;
            auto addSource = [&] {
                o->AddComponent<AudioSource>()->clip = clip;  // playOnAwake as by default
            };
            if (sourceFirst) addSource();
            o->AddComponent<MusicManager>()->music = clip;
            if (!sourceFirst) addSource();
        });
        r.e.LoadSceneNow("Page");
        r.driver.RunFor(0.5);
        EXPECT_EQ(r.Texts("audio"), Lines{});
        r.Get<MusicManager>("Music").StartMusic(1);
        EXPECT_EQ(r.Texts("audio"), Lines{"play Music theme.wav"});
        // The first step of a fade of 1 is 1 / 60 / 2, about 0.008, far below the bound.
        EXPECT_LT(r.Get<AudioSource>("Music").volume, 0.1f) << "it fades in";
    }
}
