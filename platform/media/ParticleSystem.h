#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Platform {

// A particle effect. It emits from Play() for `duration` seconds, or until Stop() when it
// loops; its particles live no longer than the emission, so it plays while it emits.
// The playback time is computed from the engine's time, so nothing ticks. playOnAwake
// plays on each enable; disabling or deactivating stops it.
class ParticleSystem : public Component {
  public:
    float duration = 1;
    Color color = Color::White();
    bool playOnAwake = false;
    bool loop = false;

    // Starts from the time set by SetTime (0 after a stop or an ended run); no effect while
    // playing or while the system is disabled.
    void Play();
    // Stops emitting and puts the time back to 0.
    void Stop();
    // The playback time; while playing it advances with the engine's time.
    void SetTime(float seconds);
    // SetTime(0), then Play: a goal's effect when the goal is reached.
    void Restart() {
        SetTime(0);
        Play();
    }
    float time() const;
    bool isEmitting() const;
    bool isPlaying() const { return isEmitting(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    double Elapsed() const;

    bool playing_ = false;
    double startTime_ = 0;   // engine time at playback time 0, while playing
    float stoppedTime_ = 0;  // the playback time while not playing
};

}  // namespace Platform
