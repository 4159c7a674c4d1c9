#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation/TimelineAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {

class AudioSource;

// What the timeline does when the playhead reaches the end: keep it there, still playing
// (Hold); start over from 0 (Loop); or stop and put it back to 0 (None).
enum class DirectorWrapMode { Hold, Loop, None };

enum class TimelineState { Playing, Paused, Stopped };

// Plays a TimelineAsset in the timeline phase of the frame. The playhead is a double that
// advances by each frame's delta time while playing. Activation and animation tracks follow
// the playhead at every change of time; signals and audio clips fire when a playing
// playhead passes their time (and, when play starts, at the very time it starts from).
// Setting the time fires nothing but re-evaluates activation and animation at once.
class Timeline : public Component {
  public:
    TimelineAssetPtr timeline;
    bool playOnAwake = true;
    DirectorWrapMode wrapMode = DirectorWrapMode::Hold;

    // Starts a stopped timeline from its current time; resumes a paused one.
    void Play();
    void Pause();
    // Continues a paused timeline; does nothing to a stopped or playing one.
    void Resume();
    // Stops and puts the time back to 0.
    void Stop();

    double time() const { return time_; }
    // Clamped to [0, duration]; fires no signal and no audio.
    void SetTime(double seconds);
    double duration() const;
    bool IsPlaying() const { return state_ == TimelineState::Playing; }
    TimelineState state() const { return state_; }

    void Awake() override;
    void OnEnable() override;
    void OnEngineTick(TickList list) override;

  private:
    struct TrackData {
        std::vector<uint32_t> order;  // signals or audio clips in time order
        size_t cursor = 0;            // next event to look at during a step
        int8_t applied = -1;          // activation: the state last set (-1: none yet)
        Ref<AudioSource> source;      // audio: the source it plays through
    };

    void Step();
    // Asks for a turn in the timeline phase (Engine::RequestTurn).
    void Wake();
    void EnsureBound();
    void Evaluate(double t);
    // Fires signals and audio clips with time in (from, to] ([from, to] when inclusive) in
    // time order; false when a call moved the playhead or stopped or paused the playback.
    bool FireEvents(double from, double to, bool inclusive);
    void FireEvent(size_t track, uint32_t index);
    double EventTime(size_t track, uint32_t index) const;
    AudioSource& SourceFor(TrackData& track);

    TimelineAssetPtr bound_;
    std::vector<TrackData> tracks_;
    double time_ = 0;
    TimelineState state_ = TimelineState::Stopped;
    uint32_t timeEpoch_ = 0;   // bumped when the time is set from outside a step
    uint32_t stateEpoch_ = 0;  // bumped by play, pause, resume and stop
    bool startPending_ = false;
    bool playedOnAwake_ = false;
};

// The jumps a scene's timeline director offers: an ordinary jump that a preceding forced jump
// swallows once, and a forced jump that always moves the playhead, pausing around the move so
// that the timeline plays on from there. Used through the director's own reference field, so
// that an empty one is reported as that field.
class TimelineJumps {
  public:
    void Jump(const Ref<Timeline>& timeline, float secs) {
        if (!forced_) timeline->SetTime(static_cast<double>(secs));
        forced_ = false;
    }
    void JumpForced(const Ref<Timeline>& timeline, float secs) {
        timeline->Pause();
        forced_ = true;
        timeline->SetTime(static_cast<double>(secs));
        timeline->Resume();
    }
    // Whether the next ordinary jump is swallowed.
    bool Forced() const { return forced_; }

  private:
    bool forced_ = false;
};

}  // namespace Platform
