#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Value.h"

namespace Platform {

enum class TimelineTrackType { Activation, Signal, Animation, Audio };

struct ActivationClip {
    double start = 0, end = 0;  // active inside [start, end)
};

// A signal calls an operation when the playhead passes its time while playing.
struct TimelineSignal {
    double time = 0;
    PersistentCall call;
};

struct TimelineAudioClip {
    double time = 0;
    AudioClipPtr clip;
    float volume = 1;
};

struct TimelineTrack {
    TimelineTrackType type = TimelineTrackType::Activation;
    // The object an activation or animation track drives. References inside a timeline are
    // resolved against the scene when it is built, so the asset is per scene instance.
    Ref<GameObject> object;
    std::vector<ActivationClip> clips;
    std::vector<TimelineSignal> signals;  // sorted by time
    std::vector<Curve> curves;
    std::vector<TimelineAudioClip> audio;  // sorted by time
};

// The content a Timeline component plays.
class TimelineAsset {
  public:
    std::string path;
    double duration = 0;
    std::vector<TimelineTrack> tracks;
};

}  // namespace Platform
