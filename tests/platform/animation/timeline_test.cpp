/*
 * Checks that a timeline moves its playhead frame by frame and drives signals, activation clips,
 * animation curves and audio from it. The fixture opens a build in SetUp; a test then describes an
 * asset with the small builders, and ending the build starts playback, after which fixed steps of
 * 0.1 s move time on. The first frame of play evaluates the starting time without advancing, so n
 * frames from a start at 0 leave the playhead at (n - 1) * 0.1. Signals call back into a probe
 * component, whose list of tags shows what fired and in which order.
 */
#include "platform/animation/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"

using namespace Platform;

namespace {

// Signal times such as 0.15 and 0.25 fall between steps of this size, so the tests cover times
// passed inside a step as well as times landed on.
constexpr double kDt = 0.1;

// The target of the signals: records tags, and can pause or move the timeline.
struct SignalProbe : Component {
    std::vector<std::string> hits;
    Ref<Timeline> timeline;
    void Hit(const std::string& tag) { hits.push_back(tag); }
    void PauseIt() { timeline->Pause(); }
    void JumpAhead() { timeline->SetTime(1.0); }
};

// Built once on first use and kept for the whole run, because signals hold pointers to the type
// and operations found in it. "Hit" is registered with a string argument and the other two with
// none, which Signal() relies on when it looks them up.
const TypeRegistry& Registry() {
    static const TypeRegistry r = [] {
        TypeRegistry reg;
        RegisterPlatformTypes(reg);
        reg.Component<SignalProbe>("Test.SignalProbe")
            .Op<const std::string&>("Hit", &SignalProbe::Hit)
            .Op("PauseIt", &SignalProbe::PauseIt)
            .Op("JumpAhead", &SignalProbe::JumpAhead);
        return reg;
    }();
    return r;
}

TimelineAsset Asset(double duration, std::vector<TimelineTrack> tracks = {}) {
    TimelineAsset a;
    a.duration = duration;
    a.tracks = std::move(tracks);
    return a;
}

class TimelineTest : public ::testing::Test {
  protected:
    // The build is still open when this returns, so the creation callbacks have not run and a test
    // can still set the timeline's fields.
    void SetUp() override {
        e.trace().SetKeepLines(true);
        e.BeginBuild();
        director = e.CreateObject("Director");
        panel = e.CreateObject("Panel");
        probe = director->AddComponent<SignalProbe>();
        timeline = director->AddComponent<Timeline>();
        probe->timeline = timeline;
    }
    // Ends the build with the asset in place, as a loaded scene would.
    void Play(TimelineAsset asset, DirectorWrapMode mode = DirectorWrapMode::Hold,
              bool playOnAwake = true) {
        // The fields have to be in place before EndBuild, which runs the waiting creation
        // callbacks and with them the start of playback when playOnAwake is set. SetUp begins a
        // single build, so a test can call this once.
        timeline->timeline = std::make_shared<TimelineAsset>(std::move(asset));
        timeline->wrapMode = mode;
        timeline->playOnAwake = playOnAwake;
        e.EndBuild();
    }
    // The target is whatever `probe` points to at this moment, so a test with several probes must
    // assign it before building the signal. An empty tag looks up the operation without an
    // argument; "Hit" exists only with a string and therefore needs a tag.
    TimelineSignal Signal(double time, const char* operation, std::string tag = "") {
        const TypeInfo* type = Registry().Find<SignalProbe>();
        TimelineSignal s;
        s.time = time;
        s.call.target = Ref<Object>(probe);
        s.call.targetType = type;
        s.call.operation =
            type->FindOperation(operation, tag.empty() ? ArgKind::None : ArgKind::String);
        if (!tag.empty()) s.call.argument = tag;
        return s;
    }
    TimelineTrack Signals(std::vector<TimelineSignal> signals) {
        TimelineTrack t;
        t.type = TimelineTrackType::Signal;
        t.signals = std::move(signals);
        return t;
    }
    // The signals keep the order given, which need not be the order of their times.
    TimelineTrack Hits(std::vector<std::pair<double, std::string>> tagged) {
        std::vector<TimelineSignal> signals;
        for (auto& [time, tag] : tagged) signals.push_back(Signal(time, "Hit", tag));
        return Signals(std::move(signals));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    using Tags = std::vector<std::string>;

    Engine e{Registry()};
    GameObject* director = nullptr;
    GameObject* panel = nullptr;
    SignalProbe* probe = nullptr;
    Timeline* timeline = nullptr;
};

}  // namespace

TEST_F(TimelineTest, SignalsFireOnceWhenPassedAndNeverOnSetTime) {
    // Listed out of time order, the signals must still fire by time: after four frames the
    // playhead is at 0.3, past 0 and 0.25 but short of 1.0.
    Play(Asset(2, {Hits({{1.0, "b"}, {0, "start"}, {0.25, "a"}, {1.5, "c"}})}));
    Frames(1);
    EXPECT_EQ(probe->hits, Tags{"start"}) << "a signal at the start fires when play starts";
    EXPECT_EQ(timeline->time(), 0);
    Frames(3);
    EXPECT_EQ(probe->hits, (Tags{"start", "a"}));
    EXPECT_NEAR(timeline->time(), 0.3, 1e-6);

    timeline->SetTime(1.2);  // jumps over "b"
    EXPECT_EQ(timeline->time(), 1.2);
    // Three steps lead from 1.2 to 1.5, which fires "c"; "b" at 1.0 already lies behind the
    // playhead.
    Frames(3);
    EXPECT_EQ(probe->hits, (Tags{"start", "a", "c"}));
    timeline->SetTime(1.0);  // onto "b": it does not fire when play goes on from there
    Frames(2);
    EXPECT_EQ(probe->hits, (Tags{"start", "a", "c"}));
}

TEST_F(TimelineTest, SignalThatPausesOrJumpsStopsTheStepThere) {
    Play(Asset(5, {Signals({Signal(0.15, "PauseIt"), Signal(0.18, "Hit", "after")})}));
    Frames(3);  // the step to 0.2 pauses at 0.15
    EXPECT_EQ(timeline->state(), TimelineState::Paused);
    EXPECT_DOUBLE_EQ(timeline->time(), 0.15);
    EXPECT_TRUE(probe->hits.empty());
    timeline->Resume();
    // The step goes on from 0.15 to 0.25 and passes 0.18. The signal at 0.15 has been served, so
    // it does not pause the timeline a second time.
    Frames(1);
    EXPECT_EQ(probe->hits, Tags{"after"});

    timeline->SetTime(0);
    timeline->timeline = std::make_shared<TimelineAsset>(
        Asset(5, {Signals({Signal(0.15, "JumpAhead"), Signal(0.18, "Hit", "x")})}));
    // The frames land on 0, on 0.1, on 0.15 where the signal sets the time to 1.0 and the rest of
    // the step is dropped, and then on 1.1. Had the step gone on to 0.2, the signal at 0.18 would
    // have fired.
    Frames(4);  // a new asset starts over from 0
    EXPECT_TRUE(timeline->IsPlaying());
    EXPECT_NEAR(timeline->time(), 1.1, 1e-6) << "jumped to 1.0, then one more step";
    EXPECT_EQ(probe->hits, Tags{"after"}) << "the signal after the jump point never fires";
}

TEST_F(TimelineTest, SignalsAtTheTimeOfAPausingSignalStillFire) {
    // Two signals at one moment on two tracks: the first pauses, the second was passed too.
    Play(Asset(
        5, {Signals({Signal(0.15, "PauseIt")}), Hits({{0.15, "same moment"}, {0.18, "later"}})}));
    Frames(3);
    EXPECT_EQ(timeline->state(), TimelineState::Paused);
    EXPECT_DOUBLE_EQ(timeline->time(), 0.15);
    EXPECT_EQ(probe->hits, Tags{"same moment"});
    timeline->Resume();
    Frames(1);
    EXPECT_EQ(probe->hits, (Tags{"same moment", "later"})) << "each fires once";
}

TEST_F(TimelineTest, ActivationClipsFollowThePlayheadAndSetTime) {
    TimelineTrack track;
    track.type = TimelineTrackType::Activation;
    track.object = panel;
    // Each clip is a start and an end time: on at 0.2, off at 0.4, on again at 0.6.
    track.clips = {{0.2, 0.4}, {0.6, 10}};
    Play(Asset(20, {track}));
    EXPECT_FALSE(panel->ActiveSelf()) << "evaluated as soon as play starts";
    Frames(3);  // 0, 0.1, 0.2
    EXPECT_TRUE(panel->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf()) << "the end is exclusive";
    timeline->SetTime(0.2);
    EXPECT_TRUE(panel->ActiveSelf()) << "SetTime re-evaluates at once";

    panel->SetActive(false);  // someone else hides it inside the clip
    // The playhead moves to 0.3, still inside the first clip, so the track has no change to apply
    // and the panel stays hidden. Leaving at 0.4 and entering at 0.6 is what shows it again.
    Frames(1);
    EXPECT_FALSE(panel->ActiveSelf()) << "the timeline sets it only when its state changes";
    Frames(3);  // 0.6: the next clip
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(TimelineTest, AnimationTracksApplyCurvesWhilePlayingAndOnSetTime) {
    TimelineTrack track;
    track.type = TimelineTrackType::Animation;
    track.object = panel;
    // Three frames reach 0.2, so y is 100 + 0.2 * 100 = 120; at 0.5 it is 150, applied by SetTime
    // itself with no frame in between.
    track.curves = {{CurveProperty::Y, {{0, 100}, {1, 200}}}};
    Play(Asset(5, {track}));
    Frames(3);
    EXPECT_NEAR(panel->localPosition.y, 120, 1e-3);
    timeline->SetTime(0.5);
    EXPECT_NEAR(panel->localPosition.y, 150, 1e-3);
}

TEST_F(TimelineTest, WrapModesAtTheEnd) {
    const struct {
        DirectorWrapMode mode;
        Tags hits;
        bool playing;
        double time;
    } cases[] = {
        {DirectorWrapMode::Hold, {"zero", "end"}, true, 0.3},
        {DirectorWrapMode::Loop, {"zero", "end", "zero"}, true, 0.1},
        {DirectorWrapMode::None, {"zero", "end"}, false, 0},
    };
    std::vector<std::pair<SignalProbe*, Timeline*>> players;
    for (const auto& c : cases) {
        GameObject* o = e.CreateObject("Player");
        // Hits() aims its signals at `probe`, so it must point to this player's component before
        // the asset is built; otherwise the players would write into one shared list.
        probe = o->AddComponent<SignalProbe>();
        auto* t = o->AddComponent<Timeline>();
        t->wrapMode = c.mode;
        t->timeline =
            std::make_shared<TimelineAsset>(Asset(0.3, {Hits({{0, "zero"}, {0.3, "end"}})}));
        players.emplace_back(probe, t);
    }
    e.EndBuild();
    Frames(5);  // 0 .. 0.4
    for (size_t i = 0; i < players.size(); ++i) {
        const auto& c = cases[i];
        auto [p, t] = players[i];
        EXPECT_EQ(p->hits, c.hits) << i;
        EXPECT_EQ(t->IsPlaying(), c.playing) << i;
        EXPECT_NEAR(t->time(), c.time, 1e-6) << i;
    }
    Timeline* held = players[0].second;
    held->SetTime(0.1);
    Frames(1);
    EXPECT_NEAR(held->time(), 0.2, 1e-6) << "a held timeline plays on after SetTime";
}

TEST_F(TimelineTest, PlayPauseResumeAndStop) {
    Play(Asset(5), DirectorWrapMode::Hold, false);
    EXPECT_EQ(timeline->state(), TimelineState::Stopped);
    timeline->Resume();
    EXPECT_EQ(timeline->state(), TimelineState::Stopped) << "Resume only continues a pause";
    timeline->Play();
    Frames(3);
    EXPECT_NEAR(timeline->time(), 0.2, 1e-6);
    EXPECT_EQ(e.SecondsUntilWork(), 0) << "a playing timeline has a turn every frame";
    timeline->Pause();
    Frames(2);
    EXPECT_NEAR(timeline->time(), 0.2, 1e-6);
    EXPECT_TRUE(std::isinf(e.SecondsUntilWork())) << "a paused one has none";
    timeline->Play();  // on a paused timeline: resumes
    // A resumed timeline advances on its first frame, 0.2 to 0.3. Play on a stopped one spends
    // that frame on the starting time, which is why two frames from 2 give 2.1 below and not 2.2.
    Frames(1);
    EXPECT_NEAR(timeline->time(), 0.3, 1e-6);
    timeline->Stop();
    EXPECT_EQ(timeline->time(), 0);
    EXPECT_FALSE(timeline->IsPlaying());
    timeline->SetTime(2);
    timeline->Play();  // on a stopped timeline: from the current time
    Frames(2);
    EXPECT_NEAR(timeline->time(), 2.1, 1e-6);
    timeline->SetTime(99);
    EXPECT_EQ(timeline->time(), 5) << "clamped to the duration";
}

TEST_F(TimelineTest, AudioTrackStartsAClipThroughASourceOnItsObject) {
    auto rain = std::make_shared<AudioClip>();
    rain->path = "audio/rain.wav";
    rain->name = "rain.wav";
    rain->length = 10;
    TimelineTrack track;
    track.type = TimelineTrackType::Audio;
    track.audio = {{0.1, rain, 0.8f}};
    Play(Asset(5, {track}));
    EXPECT_EQ(director->GetComponent<AudioSource>(), nullptr) << "added on first use";
    Frames(2);
    auto* source = director->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->clip, rain);
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(e.trace().Texts("audio"), Tags{"play Director rain.wav"});

    timeline->SetTime(0);
    timeline->SetTime(0.5);  // passing it by setting the time does not play it
    Frames(1);
    EXPECT_EQ(e.trace().Texts("audio").size(), 1u);
}

// The names are looked up as strings, so renaming one in the registration fails here even though
// the C++ code still compiles.
TEST_F(TimelineTest, RegisteredForStoryFiles) {
    Play(Asset(1));
    const TypeInfo* type = Registry().Find("Timeline");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"timeline", "playOnAwake", "wrapMode"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    for (const char* op : {"Play", "Pause", "Resume"})
        EXPECT_NE(type->FindOperation(op, ArgKind::None), nullptr) << op;
    const TypeInfo* wrap = Registry().Find<DirectorWrapMode>();
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->FindMember("Loop")->value, static_cast<int>(DirectorWrapMode::Loop));
    type->Call(*timeline, *type->FindOperation("Pause"), Value{});
    EXPECT_EQ(timeline->state(), TimelineState::Paused);
}
