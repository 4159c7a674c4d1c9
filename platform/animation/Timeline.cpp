#include "platform/animation/Timeline.h"

#include <algorithm>
#include <memory>

#include "platform/animation/AnimatedProperty.h"
#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"

namespace Platform {

namespace {

// The playhead sums float frame times in double; an event or a clip edge counts as reached
// this close, so accumulated rounding never delays it by a frame.
constexpr double kEps = 1e-6;
// At most this many wraps of a looping timeline in one step.
constexpr int kMaxWraps = 16;

bool HasEvents(const TimelineTrack& track) {
    return track.type == TimelineTrackType::Signal || track.type == TimelineTrackType::Audio;
}

}  // namespace

// ---------------------------------------------------------------- binding

void Timeline::EnsureBound() {
    if (timeline == bound_) return;
    bound_ = timeline;
    tracks_.clear();
    time_ = 0;
    ++timeEpoch_;
    startPending_ = state_ == TimelineState::Playing;
    if (!bound_) return;
    tracks_.resize(bound_->tracks.size());
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const TimelineTrack& track = bound_->tracks[i];
        if (!HasEvents(track)) continue;
        const size_t n =
            track.type == TimelineTrackType::Signal ? track.signals.size() : track.audio.size();
        TrackData& data = tracks_[i];
        data.order.resize(n);
        for (size_t k = 0; k < n; ++k) data.order[k] = static_cast<uint32_t>(k);
        std::stable_sort(data.order.begin(), data.order.end(),
                         [&](uint32_t a, uint32_t b) { return EventTime(i, a) < EventTime(i, b); });
    }
}

double Timeline::duration() const {
    const TimelineAsset* asset = timeline.get();
    return asset && asset->duration > 0 ? asset->duration : 0;
}

void Timeline::Awake() {
    EnsureBound();
}

void Timeline::OnEnable() {
    Subscribe(TickList::Timeline);
    Wake();
    if (playOnAwake && !playedOnAwake_) {
        playedOnAwake_ = true;
        Play();
    }
}

// ---------------------------------------------------------------- control

void Timeline::Play() {
    if (state_ == TimelineState::Paused) {
        Resume();
        return;
    }
    if (state_ == TimelineState::Playing) return;
    EnsureBound();
    state_ = TimelineState::Playing;
    ++stateEpoch_;
    startPending_ = true;
    Wake();
    Evaluate(time_);
}

void Timeline::Pause() {
    if (state_ != TimelineState::Playing) return;
    state_ = TimelineState::Paused;
    ++stateEpoch_;
}

void Timeline::Resume() {
    if (state_ != TimelineState::Paused) return;
    state_ = TimelineState::Playing;
    ++stateEpoch_;
    Wake();
}

void Timeline::Wake() {
    engine().RequestTurn(*this, TickList::Timeline);
}

void Timeline::Stop() {
    state_ = TimelineState::Stopped;
    time_ = 0;
    startPending_ = false;
    ++stateEpoch_;
    ++timeEpoch_;
}

void Timeline::SetTime(double seconds) {
    EnsureBound();
    time_ = seconds > 0 ? std::min(seconds, duration()) : 0;  // NaN reads as 0
    startPending_ = false;
    ++timeEpoch_;
    Evaluate(time_);
}

// ---------------------------------------------------------------- playback

void Timeline::OnEngineTick(TickList) {
    // Another turn next frame while playing (also when the step below leaves early); a
    // paused or stopped timeline has no turns.
    struct Again {
        Timeline& self;
        ~Again() {
            if (self.state_ == TimelineState::Playing || self.timeline != self.bound_)
                Engine::Current().RequestTurn(self, TickList::Timeline);
        }
    } again{*this};
    Step();
}

void Timeline::Step() {
    EnsureBound();
    if (state_ != TimelineState::Playing || !bound_) return;
    // Keep the asset alive through the step even if a signal assigns another one.
    const TimelineAssetPtr keep = bound_;
    const double from = time_;

    if (startPending_) {
        // The first step of a play evaluates where it starts and fires what lies there.
        startPending_ = false;
        FireEvents(from, from, true);
        return;
    }

    const double end = duration();
    const double to = from + static_cast<double>(Engine::Current().deltaTime());  // the ticking one
    if (to + kEps < end) {
        time_ = to;
        Evaluate(to);
        FireEvents(from, to, false);
        return;
    }

    // The playhead reaches the end in this step.
    time_ = end;
    if (end != from) Evaluate(end);
    if (!FireEvents(from, end, false)) return;
    switch (wrapMode) {
        case DirectorWrapMode::Hold:
            break;  // as any value that names no mode
        case DirectorWrapMode::Loop: {
            if (end <= 0) break;
            double t = to - end;
            for (int wraps = 1; t + kEps >= end && wraps < kMaxWraps; ++wraps) {
                time_ = 0;
                Evaluate(0);
                if (!FireEvents(0, end, true)) return;
                t -= end;
            }
            t = std::clamp(t, 0.0, end);
            time_ = t;
            Evaluate(t);
            FireEvents(0, t, true);
            break;
        }
        case DirectorWrapMode::None:
            state_ = TimelineState::Stopped;
            time_ = 0;
            ++stateEpoch_;
            break;
    }
}

void Timeline::Evaluate(double t) {
    if (!bound_) return;
    const double probe = t + kEps;
    const float ft = static_cast<float>(t);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const TimelineTrack& track = bound_->tracks[i];
        if (track.type == TimelineTrackType::Activation) {
            GameObject* object = track.object.Get();
            if (!object) continue;
            bool active = false;
            for (const ActivationClip& clip : track.clips)
                if (clip.start <= probe && probe < clip.end) active = true;
            TrackData& data = tracks_[i];
            const int8_t state = active ? 1 : 0;
            if (data.applied == state) continue;
            data.applied = state;
            if (object->ActiveSelf() != active) object->SetActive(active);
        } else if (track.type == TimelineTrackType::Animation) {
            if (GameObject* object = track.object.Get()) ApplyCurves(*object, track.curves, ft);
        }
    }
}

double Timeline::EventTime(size_t track, uint32_t index) const {
    const TimelineTrack& t = bound_->tracks[track];
    return t.type == TimelineTrackType::Signal ? t.signals[index].time : t.audio[index].time;
}

bool Timeline::FireEvents(double from, double to, bool inclusive) {
    if (!IsActiveAndEnabled()) return false;  // switched off by its own activation track
    const uint32_t timeEpoch = timeEpoch_, stateEpoch = stateEpoch_;
    const double lo = inclusive ? from - kEps : from + kEps;
    const double hi = to + kEps;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackData& data = tracks_[i];
        if (data.order.empty()) continue;
        const auto first = std::upper_bound(
            data.order.begin(), data.order.end(), lo,
            [&](double value, uint32_t index) { return value < EventTime(i, index); });
        data.cursor = static_cast<size_t>(first - data.order.begin());
    }
    // Merge the tracks' events by time (earlier track first on a tie).
    double limit = hi;
    bool halted = false;
    double haltTime = 0;
    for (;;) {
        size_t best = tracks_.size();
        double bestTime = 0;
        for (size_t i = 0; i < tracks_.size(); ++i) {
            const TrackData& data = tracks_[i];
            if (data.cursor >= data.order.size()) continue;
            const double t = EventTime(i, data.order[data.cursor]);
            if (t > limit) continue;
            if (best == tracks_.size() || t < bestTime) best = i, bestTime = t;
        }
        if (best == tracks_.size()) break;
        const uint32_t index = tracks_[best].order[tracks_[best].cursor++];
        FireEvent(best, index);
        if (timeEpoch_ != timeEpoch) return false;  // the call moved the playhead
        if (!halted && (!IsActiveAndEnabled() || state_ == TimelineState::Paused)) {
            // Paused (or switched off) by the call: the other events at this very time were
            // passed too and still fire; the playhead stays here, so what lies after it fires
            // once the timeline plays on.
            halted = true;
            haltTime = bestTime;
            limit = bestTime + kEps;
            continue;
        }
        if (!halted && stateEpoch_ != stateEpoch && state_ != TimelineState::Playing) return false;
    }
    if (!halted) return true;
    time_ = std::max(haltTime, 0.0);
    Evaluate(time_);
    return false;
}

void Timeline::FireEvent(size_t track, uint32_t index) {
    const TimelineTrack& t = bound_->tracks[track];
    if (t.type == TimelineTrackType::Signal) {
        InvokePersistentCall(t.signals[index].call);
        return;
    }
    const TimelineAudioClip& clip = t.audio[index];
    TrackData& data = tracks_[track];
    engine().Guard(this, [&] {
        AudioSource& source = SourceFor(data);
        source.clip = clip.clip;
        source.volume = clip.volume;
        source.Play();
    });
}

AudioSource& Timeline::SourceFor(TrackData& track) {
    AudioSource* source = track.source.Get();
    if (source && !source->IsPendingDestroy()) return *source;
    auto made = std::make_unique<AudioSource>();
    made->playOnAwake = false;
    source = made.get();
    gameObject().AddComponent(std::move(made));
    track.source = Ref<AudioSource>(source);
    return *source;
}

}  // namespace Platform
