#pragma once

#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace Platform {

// Plays an audio clip on its object. Play() always restarts the clip and traces
// "play PATH CLIP"; Stop() on a playing source traces "stop PATH"; a clip that ends by
// itself is silent. Whether it plays is computed from the engine's time (a clip that does
// not loop plays for its length from the frame it started), so nothing ticks.
// playOnAwake starts the clip each time the source is enabled, when it has a clip, once the
// creation callbacks under way have run: a component that takes the source over can turn it
// off in its Awake, whatever the order of the components. Disabling or deactivating stops it
// without a trace.
class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Sets the volume and tells the backend at once.
    void SetVolume(float value);
    // Seconds since the clip was started (0 when stopped); loops wrap.
    double playbackTime() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnSettled() override;

  private:
    // Stops without a trace; tells the backend.
    void Halt();

    bool started_ = false;  // Play() ran and neither Stop() nor a disable came since
    double startTime_ = 0;
};

// The sound of a drag element: an AudioSource added to `object` with `clip`, played once on
// request (not on awake, not looping).
Ref<AudioSource> AddDragSound(GameObject& object, AudioClipPtr clip);
// A drag step whose squared length `delta` is past `threshold` writes both to the log and
// starts the sound unless it is playing.
void DragSoundStep(const Ref<AudioSource>& sound, float delta, float threshold);

}  // namespace Platform
